// A fresh interpreter over the shared MIB-II test database, with the objects
// that the definition texts need beside it (multi-line, long and odd texts,
// named bits, a notification), and every warning recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "mibdb/db/mib.h"

struct Warning {
  int code;
  std::string text;
  bool operator==(const Warning&) const = default;
};

// The description of sysDescr as RFC 1213 words it.
extern const char* const kSysDescrText;

class InterpTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Runs a command line and returns what it printed.
  std::string run(const std::string& line);
  // The printed text with CR LF turned into LF, cut into lines.
  static std::vector<std::string> lines(const std::string& text);

  static std::string dir_;
  static std::string dbPath_;
  std::vector<Warning> warnings_;
};
