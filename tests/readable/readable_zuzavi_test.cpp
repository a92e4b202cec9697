// zuzavi's readable setting against net-snmp's snmpwalk -OS: the same agent
// (the snmpd fixture), the same modules (the program directory's MIB folder
// and rfc.bin built from it). Names with their module, instances decoded by
// INDEX (strings quoted, addresses dotted, enumerated index objects by
// label, object identifiers as sub-identifiers), identifier values by name
// and enumerations through textual conventions read as snmpwalk prints them.
// Off, the design's texts stay; a MODULE::name is accepted wherever a name is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "support/snmpd_fixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::runProgram;
using testsupport::SnmpdFixture;

std::string programDir() {
  const char* dir = std::getenv("OIDSCOPE_PROGRAM_DIR");
  return dir ? dir : "";
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) out.push_back(line);
  }
  return out;
}

class ReadableZuzaviTest : public testing::Test {
 protected:
  void SetUp() override {
    database_ = programDir() + "/rfc.bin";
    if (!fs::exists(database_) || !fs::exists(database_ + ".defs"))
      GTEST_SKIP() << "no rfc.bin with its definitions file in the program directory";
    ASSERT_TRUE(agent().running()) << agent().error();
  }
  static SnmpdFixture& agent() { return SnmpdFixture::shared(); }

  // name -> value of each line zuzavi prints ("name \tvalue").
  std::vector<std::pair<std::string, std::string>> zuzavi(const std::string& commands, int status = 0) {
    const std::string line = "agent 127.0.0.1; port " + std::to_string(agent().port()) + "; community " +
                             agent().readCommunity() + "; " + commands;
    std::string out;
    EXPECT_EQ(runProgram({ZUZAVI_PROGRAM, "-f", database_, line}, &out, {"SNMP_VARIABLES_FILE=", "NMS_HOME="}), status)
        << out;
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& l : lines(out)) {
      const size_t tab = l.find(" \t");
      if (tab != std::string::npos) rows.emplace_back(l.substr(0, tab), l.substr(tab + 2));
    }
    return rows;
  }
  // name -> value of each line of snmpwalk -OS ("name = TYPE: value").
  std::vector<std::pair<std::string, std::string>> snmpwalk(const std::string& variable) {
    std::string out;
    runProgram({"/usr/bin/snmpwalk", "-v", "2c", "-c", agent().readCommunity(), "-OS", "-Pe", "-M",
                programDir() + "/Mib Files", "-m", "ALL", agent().peer(), variable},
               &out, {"SNMPCONFPATH=" + programDir() + "/no-such-folder", "MIBDIRS="});
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& l : lines(out)) {
      const size_t eq = l.find(" = ");
      // The end of the agent's view is no variable.
      if (eq == std::string::npos || l.find("No more variables left", eq) != std::string::npos) continue;
      std::string value = l.substr(eq + 3);
      if (const size_t colon = value.find(": "); colon != std::string::npos) value = value.substr(colon + 2);
      rows.emplace_back(l.substr(0, eq), value);
    }
    return rows;
  }

  std::string database_;
};

TEST_F(ReadableZuzaviTest, WalksReadAsSnmpwalkPrintsThem) {
  // What each walk shows: instances by INDEX of a string and an identifier,
  // of a string, an empty string, an integer and an enumeration through a
  // convention, of an address and a port; identifier values; enumerations.
  for (const char* variable : {"vacmViewTreeFamilyStatus", "vacmAccessContextMatch", "udpLocalPort", "sysORID",
                               "ifType", "ifAdminStatus", "vacmSecurityToGroupStatus"}) {
    SCOPED_TRACE(variable);
    auto expected = snmpwalk(variable);
    ASSERT_FALSE(expected.empty());
    auto ours = zuzavi(std::string("readable on; walk ") + variable);
    // An identifier value that several modules define (ip: RFC1213-MIB and
    // IP-MIB) may be named through either: the values are compared without
    // their module, which each must name.
    for (auto* rows : {&ours, &expected})
      for (auto& [name, value] : *rows)
        if (const size_t module = value.find("::"); module != std::string::npos && value.find(' ') == std::string::npos)
          value = "MODULE::" + value.substr(module + 2);
    EXPECT_EQ(ours, expected);
  }
}

TEST_F(ReadableZuzaviTest, OffKeepsTheDesignTextsAndModuleNamesAreAccepted) {
  const auto plain = zuzavi("get sysORID.1 ifType.1");
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_EQ(plain[0].first, "sysORID.1");
  EXPECT_EQ(plain[0].second.substr(0, 1), ".");
  EXPECT_EQ(plain[1].first, "ifType.1");
  // Off again after on: the design's texts come back.
  EXPECT_EQ(zuzavi("readable on; readable off; get sysORID.1 ifType.1"), plain);
  EXPECT_EQ(zuzavi("get SNMPv2-MIB::sysORID.1 RFC1213-MIB::ifType.1"), zuzavi("get sysORID.1 ifType.1"));
  EXPECT_TRUE(zuzavi("get NO-SUCH-MIB::sysORID.1", 1).empty());
}

}  // namespace
