// What the Status box shows after a tool run, from the tool's "Error.out".
#pragma once

#include <QString>
#include <string>

inline constexpr const char* kToolSucceededText = "Successfull!";

// Reports longer than this are shown cut, with a note (a tool gone wrong
// must not fill the page with megabytes).
inline constexpr qint64 kMaxToolReportBytes = 256 * 1024;

// The Status box text for a run of toolName that succeeded or failed, with
// the report at reportPath, which is deleted afterwards (a failure to delete
// is ignored):
// - success: "Successfull!", followed by the report's lines when there are
//   any (the warnings of a run that had to leave something out);
// - failure: the report; a failure without a report (missing, unreadable or
//   empty) says so instead.
// The report ends at its first NUL byte.
QString TakeToolReport(const std::string& reportPath, bool succeeded, const QString& toolName);
