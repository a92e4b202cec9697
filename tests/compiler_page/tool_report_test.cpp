// The Status box text made from a tool's report file.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <fstream>

#include "compiler/page/tool_report.h"

namespace {

// Tests how TakeToolReport turns a tool's report file, or its absence, into the Status box text
// and then deletes the file. Table cases cover success or failure with a missing, empty, warning,
// error or NUL-holding report. A separate test covers a report longer than kMaxToolReportBytes.
struct ReportCase {
  const char* name;
  bool succeeded;
  const char* report;  // nullptr: no report file
  size_t reportSize;   // bytes of report (it may hold a NUL)
  const char* status;
};

class ToolReportTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ToolReportTest, GivesTheStatusTextAndDeletesTheReport) {
  const ReportCase& c = GetParam();
  QTemporaryDir dir;
  const std::string path = dir.filePath("Error.out").toStdString();
  // No file is written when report is null; binary mode keeps every byte, an embedded NUL
  // included.
  if (c.report) std::ofstream(path, std::ios::binary).write(c.report, static_cast<std::streamsize>(c.reportSize));
  EXPECT_EQ(TakeToolReport(path, c.succeeded, "mibcomp").toStdString(), c.status);
  // Every case, even one without a report, expects no file left afterwards.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

// Passes the literal and its length without the final NUL, so "\0junk" still counts toward the
// size written: REPORT("") gives size 0.
#define REPORT(text) text, sizeof(text) - 1
const ReportCase kReportCases[] = {
    {"SuccessWithoutReport", true, nullptr, 0, "Successfull!"},
    {"SuccessWithEmptyReport", true, REPORT(""), "Successfull!"},
    {"SuccessWithWarningsShowsThemBelow", true, REPORT("A.my:3:1: warning: left out\n"),
     "Successfull!\nA.my:3:1: warning: left out\n"},
    {"FailureShowsTheReport", false, REPORT("A.my:3:1: error: bad\n"), "A.my:3:1: error: bad\n"},
    {"FailureReportEndsAtItsFirstNul", false, REPORT("A.my:3:1: error: bad\n\0junk"), "A.my:3:1: error: bad\n"},
    {"FailureWithoutReportSaysSo", false, nullptr, 0, "mibcomp failed without writing an error report."},
    {"FailureWithEmptyReportIsNoSuccess", false, REPORT(""), "mibcomp failed without writing an error report."},
};
#undef REPORT

// Each case's name becomes the test name, so names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(Reports, ToolReportTest, ::testing::ValuesIn(kReportCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ToolReportLimitTest, AnOverlongReportIsCutWithANote) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("Error.out").toStdString();
  const std::string line = "X.my:1:1: error: again\n";
  {
    std::ofstream out(path, std::ios::binary);
    // Writes whole lines until more than twice the limit is on disk.
    for (qint64 written = 0; written <= kMaxToolReportBytes * 2; written += static_cast<qint64>(line.size())) out << line;
  }
  const QString status = TakeToolReport(path, false, "rivirir");
  // The 200 characters leave room for the note appended to the cut text.
  EXPECT_LT(status.size(), kMaxToolReportBytes + 200);
  EXPECT_TRUE(status.startsWith(QString::fromStdString(line)));
  EXPECT_TRUE(status.endsWith("are shown.)"));
}

}  // namespace
