// The texts of a graphed point: its instance, its legend, its name in the
// list's name style, the agent's interface entries and the time label of a
// chart point.
#pragma once

#include <QString>
#include <QStringList>
#include <ctime>
#include <string>

// The instance a point is read with, from its Interface cell: an interface
// entry reads "index - description", so the instance is the text before the
// first "-" (blanks trimmed); "0" when there is no "-" (the "None" of a
// scalar) or nothing before it.
std::string PointInstance(const std::string& interfaceText);

// "{host} variable.instance"; the IP address stands in for an empty host name.
std::string PointLegend(const std::string& host, const std::string& address, const std::string& variable,
                        const std::string& interfaceText);

// Name styles of the MIB Variable column.
enum NameStyle : int { kNameShort = 1, kNameLong = 2, kNameConcise = 3 };

// The full name (".iso.org...system.sysDescr.0") in a name style: Short is
// the text after the second-to-last "." (the whole name with fewer than two
// dots), Long the full name, Concise the full name from the first occurrence
// of the tree's top item text on (the whole name when it does not occur).
std::string NameInStyle(const std::string& fullName, int style, const std::string& topItemText);

// The entries of the agent's interface-description text, one per non-empty
// line ("1 - lo").
QStringList InterfaceEntries(const std::string& interfaceText);

// "hh:mm:ss " (with the trailing blank) of a local time.
QString TimeLabel(const std::tm& local);
QString TimeLabelNow();
