/*
 * Turns a row's texts into what the Graph page shows: a point's instance from its interface text,
 * chart legends, names in the list's style, interface lines and time labels.
 */
#include "monitor/graph/point_text.h"

#include <cstdio>

#include "workspace/shell_api/stored_text.h"

// The instance is the text before the first dash, trimmed of spaces and tabs: "  3 - eth0" gives
// "3". No dash, or nothing before it, gives "0".
std::string PointInstance(const std::string& interfaceText) {
  const size_t dash = interfaceText.find('-');
  if (dash == std::string::npos) return "0";
  size_t begin = 0;
  size_t end = dash;
  while (begin < end && (interfaceText[begin] == ' ' || interfaceText[begin] == '\t')) ++begin;
  while (end > begin && (interfaceText[end - 1] == ' ' || interfaceText[end - 1] == '\t')) --end;
  if (begin == end) return "0";
  return interfaceText.substr(begin, end - begin);
}

std::string PointLegend(const std::string& host, const std::string& address, const std::string& variable,
                        const std::string& interfaceText) {
  return "{" + (host.empty() ? address : host) + "} " + variable + "." + PointInstance(interfaceText);
}

std::string NameInStyle(const std::string& fullName, int style, const std::string& topItemText) {
  switch (style) {
    // Keeps the last two dot-separated parts: "a.b.c" gives "b.c". A name with fewer dots is
    // returned whole.
    case kNameShort: {
      const size_t last = fullName.rfind('.');
      if (last == std::string::npos || last == 0) return fullName;
      const size_t secondLast = fullName.rfind('.', last - 1);
      if (secondLast == std::string::npos) return fullName;
      return fullName.substr(secondLast + 1);
    }
    case kNameConcise: {
      if (topItemText.empty()) return fullName;
      // Cuts the name from the first place where the top item's text occurs.
      const size_t at = fullName.find(topItemText);
      return at == std::string::npos ? fullName : fullName.substr(at);
    }
    default: return fullName;
  }
}

QStringList InterfaceEntries(const std::string& interfaceText) {
  QStringList entries;
  for (const QString& line : FromStoredText(interfaceText).split(QLatin1Char('\n'))) {
    QString entry = line;
    // Lines may end in "\r\n"; the "\r" is dropped, and blank lines are skipped.
    if (entry.endsWith(QLatin1Char('\r'))) entry.chop(1);
    if (!entry.trimmed().isEmpty()) entries << entry;
  }
  return entries;
}

QString TimeLabel(const std::tm& local) {
  char text[32];
  // Each label ends in a space: 9:05:03 gives "09:05:03 ".
  std::snprintf(text, sizeof text, "%02d:%02d:%02d ", local.tm_hour, local.tm_min, local.tm_sec);
  return QString::fromLatin1(text);
}

QString TimeLabelNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return TimeLabel(local);
}
