/*
 * Converts chart settings to and from a line-per-setting text and moves that text to and from
 * disk. ToText writes the header line, then one line per setting, then one line per series colour
 * that is set. FromText walks the lines in order; it needs the header before any setting and
 * rejects the whole text at the first line that does not parse. Read checks the file's size and
 * bytes before handing its text to FromText. Write stores ToText through QSaveFile, so the file is
 * only replaced on commit.
 */
#include "monitor/chart/chart_template.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace {

// First word of the header. FromText refuses any text whose first meaningful line is not this word
// followed by the version.
constexpr const char* kMagic = "oidscope-chart";
// FromText compares the version as text against QString::number, so "01" is refused as well as
// "2".
constexpr int kVersion = 1;

struct LegendEntry {
  const char* name;
  CChartTemplate::LegendPosition position;
};
// One table serves both LegendName and the legend parse, so every name written is also a name
// accepted.
constexpr LegendEntry kLegends[] = {
    {"top", CChartTemplate::LegendPosition::Top},       {"bottom", CChartTemplate::LegendPosition::Bottom},
    {"left", CChartTemplate::LegendPosition::Left},     {"right", CChartTemplate::LegendPosition::Right},
    {"hidden", CChartTemplate::LegendPosition::Hidden},
};

// "#rrggbb" only: the form we write, so anything else is not ours.
std::optional<QColor> colorOf(const QString& text) {
  // Exactly "#" plus six characters: "#1f77b4" passes, while "#fff" and "#ff1f77b4" are refused
  // before any parsing.
  if (text.size() != 7 || text[0] != QLatin1Char('#')) return std::nullopt;
  bool ok = false;
  const uint rgb = text.mid(1).toUInt(&ok, 16);
  if (!ok) return std::nullopt;
  // QColor::fromRgb(QRgb) ignores the alpha byte, so 0x1f77b4 becomes an opaque colour.
  return QColor::fromRgb(static_cast<QRgb>(rgb));
}

// HexRgb gives "#rrggbb" with no alpha, which is the form colorOf accepts, so written colours read
// back.
QString colorText(const QColor& color) { return color.name(QColor::HexRgb); }

// Both bounds are inclusive. Text that is not an integer, or that lies outside the range, gives
// nullopt. For example, "0" as a line width with low 1 fails.
std::optional<int> intIn(const QString& text, int low, int high) {
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok || value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace

QString CChartTemplate::LegendName(LegendPosition position) {
  for (const LegendEntry& e : kLegends)
    if (e.position == position) return QString::fromLatin1(e.name);
  // Fallback for a position value not listed in kLegends.
  return QStringLiteral("bottom");
}

QString CChartTemplate::ToText() const {
  QString text;
  // The header goes first because FromText takes nothing before it.
  text += QStringLiteral("%1 %2\n").arg(QLatin1String(kMagic)).arg(kVersion);
  text += QStringLiteral("background %1\n").arg(colorText(background));
  text += QStringLiteral("plot-area %1\n").arg(colorText(plotArea));
  text += QStringLiteral("grid %1\n").arg(grid ? QStringLiteral("on") : QStringLiteral("off"));
  text += QStringLiteral("legend %1\n").arg(LegendName(legend));
  text += QStringLiteral("line-width %1\n").arg(lineWidth);
  text += QStringLiteral("scroll-points %1\n").arg(scrollPoints);
  // An unset series writes no line, so it reads back unset.
  for (int i = 0; i < kMaxSeries; ++i)
    if (seriesColors[i]) text += QStringLiteral("series %1 %2\n").arg(i).arg(colorText(*seriesColors[i]));
  return text;
}

std::optional<CChartTemplate> CChartTemplate::FromText(const QString& text, QString* error) {
  // Starts from the member defaults, so a setting without a line keeps its default. A setting
  // given twice takes the later value.
  CChartTemplate t;
  bool sawHeader = false;
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (int n = 0; n < lines.size(); ++n) {
    // simplified() trims the '\r' of CRLF lines and collapses runs of blanks, so the single-space
    // split below yields clean words.
    const QString line = lines[n].simplified();
    // Comment and blank lines are skipped even before the header.
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    auto fail = [&](const QString& why) -> std::optional<CChartTemplate> {
      if (error) *error = QStringLiteral("line %1: %2").arg(n + 1).arg(why);
      return std::nullopt;
    };
    // words is never empty here, because the line is non-empty after simplified().
    const QString key = words[0];
    if (!sawHeader) {
      if (words.size() != 2 || key != QLatin1String(kMagic)) return fail(QStringLiteral("not a chart settings file"));
      if (words[1] != QString::number(kVersion)) return fail(QStringLiteral("unknown version ") + words[1]);
      sawHeader = true;
      continue;
    }
    if (key == QLatin1String("series")) {
      if (words.size() != 3) return fail(QStringLiteral("series wants an index and a colour"));
      // The index must be 0 to kMaxSeries - 1. "series 8 #ffffff" fails.
      auto index = intIn(words[1], 0, kMaxSeries - 1);
      auto color = colorOf(words[2]);
      if (!index || !color) return fail(QStringLiteral("bad series line"));
      // A repeated index overwrites the earlier colour.
      t.seriesColors[*index] = *color;
      continue;
    }
    // Every key other than series takes exactly one value word.
    if (words.size() != 2) return fail(QStringLiteral("one value expected"));
    const QString& value = words[1];
    if (key == QLatin1String("background") || key == QLatin1String("plot-area")) {
      auto color = colorOf(value);
      if (!color) return fail(QStringLiteral("bad colour ") + value);
      (key == QLatin1String("background") ? t.background : t.plotArea) = *color;
    } else if (key == QLatin1String("grid")) {
      if (value != QLatin1String("on") && value != QLatin1String("off")) return fail(QStringLiteral("grid is on or off"));
      t.grid = value == QLatin1String("on");
    } else if (key == QLatin1String("legend")) {
      bool found = false;
      // The names in the table are distinct, so at most one entry matches.
      for (const LegendEntry& e : kLegends) {
        if (value == QLatin1String(e.name)) {
          t.legend = e.position;
          found = true;
        }
      }
      if (!found) return fail(QStringLiteral("bad legend position ") + value);
    } else if (key == QLatin1String("line-width")) {
      auto width = intIn(value, kMinLineWidth, kMaxLineWidth);
      if (!width) return fail(QStringLiteral("bad line width ") + value);
      t.lineWidth = *width;
    } else if (key == QLatin1String("scroll-points")) {
      auto points = intIn(value, kMinScrollPoints, kMaxScrollPoints);
      if (!points) return fail(QStringLiteral("bad point count ") + value);
      t.scrollPoints = *points;
    } else {
      return fail(QStringLiteral("unknown setting ") + key);
    }
  }
  // Text holding only blank or comment lines never reaches a header and is reported as empty.
  if (!sawHeader) {
    if (error) *error = QStringLiteral("empty file");
    return std::nullopt;
  }
  return t;
}

std::optional<CChartTemplate> CChartTemplate::Read(const QString& path, bool* missing, QString* error) {
  *missing = false;
  QFile file(path);
  if (!file.exists()) {
    *missing = true;
    return std::nullopt;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = file.errorString();
    return std::nullopt;
  }
  // Reads one byte past the limit. Getting 16385 bytes proves the file is larger without reading
  // the rest.
  const QByteArray bytes = file.read(kMaxFileBytes + 1);
  if (bytes.size() > kMaxFileBytes) {
    if (error) *error = QStringLiteral("file too large");
    return std::nullopt;
  }
  // Our own files are ASCII; a NUL or other control byte means damage.
  for (char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    // Only tab, LF, CR and the printable range 0x20 to 0x7E pass. Any other byte rejects the file.
    if ((u < 0x20 && c != '\n' && c != '\r' && c != '\t') || u > 0x7E) {
      if (error) *error = QStringLiteral("not a text file");
      return std::nullopt;
    }
  }
  // Every byte is now printable ASCII or one of those three controls, so Latin-1 decoding maps
  // each byte to the same character.
  return FromText(QString::fromLatin1(bytes), error);
}

bool CChartTemplate::Write(const QString& path, QString* error) const {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    if (error) *error = file.errorString();
    return false;
  }
  // A write that fails leaves QSaveFile in an error state, which makes commit() fail below.
  file.write(ToText().toLatin1());
  // Only commit() replaces the file at path. Returning before it leaves any existing file
  // untouched.
  if (!file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}
