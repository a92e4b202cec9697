/*
 * Sets up the test fixture. Once per suite it makes a temporary directory and writes the MIB test
 * database into it. Before each test it installs the engine, opens that database and sends
 * warnings, printed text and set's value lines into the fixture's own members. After each test it
 * removes those hooks and resets the settings. CaptureOutput collects text under a mutex and turns
 * CR LF into LF only when the text is read back, so run returns exactly what one command line
 * printed.
 */
#include "engine/engine_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "mibdb/db/mib.h"
#include "mibdb/engine/zuzavi_engine.h"
#include "mibdb/interp/command_interpreter.h"
#include "mibdb/interp/interp_settings.h"
#include "mibdb/interp/request_engine.h"
#include "mibdb/interp/zuzavi_messages.h"
#include "support/mib_fixture.h"

std::string EngineTest::dir_;
std::string EngineTest::dbPath_;

// Lets googletest show a mismatched warning as {code, "text"} in failure messages, instead of as
// raw bytes.
void PrintTo(const EngineWarning& w, std::ostream* os) { *os << "{" << w.code << ", \"" << w.text << "\"}"; }

void CaptureOutput::write(std::string_view text) {
  std::lock_guard lock(mutex_);
  text_.append(text);
}

std::string CaptureOutput::text() const {
  std::lock_guard lock(mutex_);
  std::string out;
  for (size_t i = 0; i < text_.size(); ++i) {
    // A CR is dropped only when an LF follows it, so a lone CR stays: "a\r\nb\r" reads back as
    // "a\nb\r".
    if (text_[i] == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n') continue;
    out.push_back(text_[i]);
  }
  return out;
}

void CaptureOutput::clear() {
  std::lock_guard lock(mutex_);
  text_.clear();
}

void EngineTest::SetUpTestSuite() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zuzavi-engine-XXXXXX").string();
  // mkdtemp fills in the XXXXXX inside the string's own buffer, so after it succeeds the string
  // holds the directory that was created.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dir_ = pattern;
  dbPath_ = writeMibFixture(dir_);
}

void EngineTest::TearDownTestSuite() {
  // Unloads the database under the MIB lock before its directory and file are deleted.
  MibLockGuard lock(mib_lock());
  mib_unload();
  std::filesystem::remove_all(dir_);
}

void EngineTest::SetUp() {
  MibLockGuard lock(mib_lock());
  zuzavi_reset_settings();
  zuzavi_engine_install();
  ASSERT_EQ(mib_open_file(dbPath_.c_str()), MIB_OK);
  // Warnings may arrive from another thread, so each push is made under warningsMutex_.
  zuzavi_set_warning_handler([this](int code, const std::string& text) {
    std::lock_guard l(warningsMutex_);
    warnings_.push_back({code, text});
  });
  zuzavi_engine_set_value_output(&out_);
  // Each read hands set the next queued line with a newline added. When the queue is empty it
  // returns false, which is how set sees that no value was given.
  zuzavi_engine_set_line_reader([this](std::string* line) {
    if (input_.empty()) return false;
    *line = input_.front() + "\n";
    input_.erase(input_.begin());
    return true;
  });
}

void EngineTest::TearDown() {
  MibLockGuard lock(mib_lock());
  zuzavi_set_warning_handler({});
  zuzavi_engine_set_value_output(nullptr);
  zuzavi_engine_set_line_reader({});
  zuzavi_engine_set_transport(nullptr);  // back to UDP after a test's own transport
  zuzavi_set_request_runner({});
  zuzavi_reset_settings();
}

std::string EngineTest::run(const std::string& line) {
  out_.clear();
  // mib_run_command takes a writable char buffer, so it is given a copy and the caller's string is
  // left alone.
  std::string copy = line;
  mib_run_command(copy.data(), out_);
  return out_.text();
}

void EngineTest::setInput(std::vector<std::string> lines) { input_ = std::move(lines); }

std::string EngineTest::agentAt(int port, const std::string& community) {
  return "agent 127.0.0.1; port " + std::to_string(port) + "; community " + community + "; ";
}

std::vector<std::string> EngineTest::lines(const std::string& text) {
  // Splits on LF with no trailing empty element: "a\nb\n" gives {"a","b"}, "a\n\nb" gives
  // {"a","","b"} and "" gives {}.
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    if (nl == std::string::npos) nl = text.size();
    out.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return out;
}
