// An interpreter with the SNMP engine installed, over the shared MIB-II test
// database; printed text (names and values alike) is captured, and every
// warning recorded.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "mibdb/interp/zuzavi_output.h"

struct EngineWarning {
  int code;
  std::string text;
  bool operator==(const EngineWarning&) const = default;
};
void PrintTo(const EngineWarning& w, std::ostream* os);

// Collects printed text; safe to read while a listener thread writes.
class CaptureOutput final : public ZuzaviOutput {
 public:
  void write(std::string_view text) override;
  // Everything so far, with CR LF turned into LF.
  std::string text() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::string text_;
};

class EngineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Runs a command line; returns what it printed (LF line ends).
  std::string run(const std::string& line);
  // Feeds set its value lines.
  void setInput(std::vector<std::string> lines);
  // "agent 127.0.0.1; port P; community C; ".
  static std::string agentAt(int port, const std::string& community);
  static std::vector<std::string> lines(const std::string& text);

  static std::string dir_;
  static std::string dbPath_;
  CaptureOutput out_;
  std::vector<EngineWarning> warnings_;
  std::mutex warningsMutex_;
  std::vector<std::string> input_;
};
