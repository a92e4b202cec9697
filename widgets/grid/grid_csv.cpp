/*
 * Turns a list of field texts into one line of text, either as a CSV record or as a tab-separated
 * line.
 */
#include "widgets/grid/grid_csv.h"

QString CsvRecord(const QStringList& fields) {
  QString line;
  for (qsizetype i = 0; i < fields.size(); ++i) {
    if (i > 0) line += QLatin1Char(',');
    const QString& field = fields.at(i);
    const bool quote = field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')) ||
                       field.contains(QLatin1Char('\r')) || field.contains(QLatin1Char('\n'));
    if (!quote) {
      line += field;
      continue;
    }
    QString escaped = field;
    // Example: the field a"b,c becomes "a""b,c".
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    line += QLatin1Char('"') + escaped + QLatin1Char('"');
  }
  line += QLatin1String("\r\n");
  return line;
}

QString TabRecord(const QStringList& fields) {
  QStringList clean;
  clean.reserve(fields.size());
  // Taken by value so each field can be changed without touching the caller's list.
  for (QString field : fields) {
    field.replace(QLatin1Char('\t'), QLatin1Char(' '));
    field.replace(QLatin1Char('\r'), QLatin1Char(' '));
    field.replace(QLatin1Char('\n'), QLatin1Char(' '));
    clean.push_back(field);
  }
  return clean.join(QLatin1Char('\t')) + QLatin1Char('\n');
}
