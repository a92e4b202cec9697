// Text forms of grid rows: CSV lines (RFC 4180) and tab-separated lines.
#pragma once

#include <QString>
#include <QStringList>

// One CSV record ended by CR LF; a field holding a comma, a quote, CR or LF
// is quoted and its quotes doubled.
QString CsvRecord(const QStringList& fields);

// One tab-separated line ended by LF; tabs and line breaks inside a field
// become blanks, so that every row stays one line.
QString TabRecord(const QStringList& fields);
