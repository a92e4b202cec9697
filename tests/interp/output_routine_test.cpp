// The output routine: line ends, the log file, and the bounded buffer.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "interp/interp_fixture.h"
#include "mibdb/interp/zuzavi_messages.h"
#include "mibdb/interp/zuzavi_output.h"

namespace {

using OutputRoutineTest = InterpTest;

// Sends output to a string for one call, then puts back the previous output so that later prints
// are unaffected.
std::string printed(const char* format, const char* arg) {
  std::string text;
  ZuzaviStringOutput out(text);
  ZuzaviOutput* previous = zuzavi_set_output(&out);
  zuzavi_print(format, arg);
  zuzavi_set_output(previous);
  return text;
}

// Only the format's line feeds turn into CR LF, while a \b byte turns into CR LF in the format and
// the arguments alike. "%%" still prints one percent sign.
TEST_F(OutputRoutineTest, LineEndsOfFormatAndArguments) {
  struct Case {
    const char* format;
    const char* arg;
    std::string expected;
  } cases[] = {
      {"%s\n", "a\nb", "a\nb\r\n"},       // line feeds inside arguments stay
      {"x\n\ny%s", "", "x\r\n\r\ny"},     // every line feed of the format is CR LF
      {"%s|", "a\bb\b", "a\r\nb\r\n|"},   // bytes of value 8 anywhere become CR LF
      {"\b%s", "z", "\r\nz"},
      {"%s", "", ""},
      {"%s%%", "50", "50%"},
  };
  for (const Case& c : cases) EXPECT_EQ(printed(c.format, c.arg), c.expected) << c.format;
}

// The log gets the format with its line feeds converted, but the argument's \b stays unchanged.
TEST_F(OutputRoutineTest, LogGetsTextFormattedWithConvertedFormat) {
  std::string log = dir_ + "/print.log";
  std::remove(log.c_str());
  ASSERT_TRUE(zuzavi_log_open(log.c_str()));
  printed("%s\n", "a\bb");
  // Information messages reach the log only, never the output.
  EXPECT_EQ(printed("%s", ""), "");
  std::string shown;
  ZuzaviStringOutput out(shown);
  ZuzaviOutput* previous = zuzavi_set_output(&out);
  zuzavi_info(ZUZAVI_I_RETRY, "Receive timeout, retrying.\n");
  zuzavi_set_output(previous);
  EXPECT_EQ(shown, "");
  zuzavi_log_close();
  zuzavi_info(ZUZAVI_I_RETRY, "not logged once the log is closed\n");
  std::ifstream in(log, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Both log lines are here, and the info text's line feed is written as it was given.
  EXPECT_EQ(text.str(), "a\bb\r\nReceive timeout, retrying.\n");
}

// The size counts the terminating NUL. Size 7 fits "abcdef" exactly, size 6 keeps five characters,
// and size 1 leaves only the NUL.
TEST_F(OutputRoutineTest, BufferOutputNeverRunsPastItsSize) {
  struct Case {
    size_t size;
    std::vector<std::string> writes;
    std::string expected;
    bool truncated;
  } cases[] = {
      {8, {"abc", "def"}, "abcdef", false},
      {7, {"abc", "def"}, "abcdef", false},
      {6, {"abc", "def"}, "abcde", true},
      {4, {"abcdef", "g"}, "abc", true},
      {1, {"a"}, "", true},
  };
  for (const Case& c : cases) {
    std::vector<char> buffer(c.size + 1, '#');
    ZuzaviBufferOutput out(buffer.data(), c.size);
    for (const std::string& w : c.writes) out.write(w);
    EXPECT_EQ(std::string(buffer.data()), c.expected) << c.size;
    EXPECT_EQ(out.truncated(), c.truncated) << c.size;
    // The guard byte at index size must stay untouched.
    EXPECT_EQ(buffer[c.size], '#') << c.size;
  }
}

}  // namespace
