// zuzavi over a database compiled from the real MIB modules of the program
// directory, checked against net-snmp's snmptranslate over the same modules.
// Skipped until the program directory holds the compiled databases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "interp/process_runner.h"

namespace {

// Paths found from OIDSCOPE_PROGRAM_DIR. database stays empty, and ready() stays false, unless the
// compiled rfc.bin and the MIB folder are both present.
struct ProgramDirectory {
  std::string dir;
  std::string database;
  std::string mibFolder;
  bool ready() const { return !database.empty(); }
};

ProgramDirectory programDirectory() {
  ProgramDirectory p;
  const char* dir = std::getenv("OIDSCOPE_PROGRAM_DIR");
  if (!dir) return p;
  p.dir = dir;
  p.mibFolder = p.dir + "/Mib Files";
  if (std::filesystem::exists(p.dir + "/rfc.bin") && std::filesystem::is_directory(p.mibFolder))
    p.database = p.dir + "/rfc.bin";
  return p;
}

// Splits on line feeds and drops them. A trailing line feed adds no extra element, but a blank
// line in the middle, or a second line feed at the end, yields an empty string.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(RealModulesTest, DescribeOfSysDescrInstance) {
  ProgramDirectory p = programDirectory();
  if (!p.ready()) GTEST_SKIP() << "no compiled rfc.bin in the program directory";
  // Removing SNMP_VARIABLES_FILE and NMS_HOME leaves -f as the only way the tool can pick a
  // database.
  ProcessResult r = runProcess({ZUZAVI_PROGRAM, "-f", p.database, "describe", "sysDescr.0"}, "",
                               {"SNMP_VARIABLES_FILE", "NMS_HOME"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto lines = splitLines(r.out);
  // At least ten lines keeps every fixed index below in range before the continuation loop counts
  // the rest.
  ASSERT_GE(lines.size(), 10u) << r.out;
  size_t i = 0;
  EXPECT_EQ(lines[i++], "-- .1.3.6.1.2.1.1.1.0");
  // The module line is optional; i moves past it only when it is present.
  if (lines[i].rfind("-- From MIB module ", 0) == 0) ++i;
  EXPECT_EQ(lines[i++], "sysDescr OBJECT-TYPE");
  EXPECT_EQ(lines[i++], "    SYNTAX  DisplayString");
  EXPECT_EQ(lines[i++], "    ACCESS  read-only");
  EXPECT_EQ(lines[i++], "    STATUS  current");  // SNMPv2-MIB's, which replaces RFC1213-MIB's
  EXPECT_EQ(lines[i++], "    DESCRIPTION");
  // The description's first line starts with a tab and four spaces. The loop after it moves i to
  // the last line with that prefix, so i ends on the closing line of the text.
  EXPECT_EQ(lines[i].rfind("\t    \"A textual description of the entity.", 0), 0u) << lines[i];
  while (i + 1 < lines.size() && lines[i + 1].rfind("\t    ", 0) == 0) ++i;
  // The text must end with a quote, followed by the OID assignment and one empty line and nothing
  // more, so the line count is exactly i + 3.
  EXPECT_EQ(lines[i].back(), '"') << lines[i];
  EXPECT_EQ(lines[i + 1], "    ::= { system 1 }");
  EXPECT_EQ(lines[i + 2], "");
  EXPECT_EQ(lines.size(), i + 3);
}

TEST(RealModulesTest, LookupAgreesWithSnmptranslate) {
  ProgramDirectory p = programDirectory();
  if (!p.ready()) GTEST_SKIP() << "no compiled rfc.bin in the program directory";
  // Instance names of several index shapes go to both tools in one run: a plain .0, an integer, IP
  // addresses with ports, and a name written under its parent.
  std::vector<std::string> names = {"sysDescr.0", "sysUpTime.0", "ifInOctets.3", "ifDescr.1",
                                    "ipAdEntAddr.127.0.0.1", "tcpConnState.127.0.0.1.22.10.0.0.1.4711",
                                    "snmpInPkts.0", "egpNeighState.10.1.1.1", "system.sysName.0"};
  std::vector<std::string> args = {ZUZAVI_PROGRAM, "-f", p.database, "lookup"};
  args.insert(args.end(), names.begin(), names.end());
  // The tool's lookup prints one line per name, in the order given.
  ProcessResult ours = runProcess(args, "", {"SNMP_VARIABLES_FILE", "NMS_HOME"});
  ASSERT_EQ(ours.status, 0) << ours.err;

  // An empty directory as SNMPCONFPATH, with MIBS and MIBDIRS removed, keeps local net-snmp
  // configuration from changing which modules snmptranslate loads. -M and -m ALL make it read
  // every module in the program's MIB folder, and -On asks for numeric output.
  std::filesystem::path conf = std::filesystem::temp_directory_path() / "zuzavi-empty-snmpconf";
  std::filesystem::create_directories(conf);
  std::vector<std::string> ref = {"snmptranslate", "-M", p.mibFolder, "-m", "ALL", "-IR", "-On"};
  ref.insert(ref.end(), names.begin(), names.end());
  ProcessResult theirs = runProcess(ref, "", {"SNMPCONFPATH=" + conf.string(), "MIBS", "MIBDIRS"});
  ASSERT_EQ(theirs.status, 0) << theirs.err;

  auto ourLines = splitLines(ours.out), theirLines = splitLines(theirs.out);
  std::erase(theirLines, "");  // snmptranslate puts an empty line between its answers
  // Both counts must equal the number of names before the lines are paired by position.
  ASSERT_EQ(ourLines.size(), names.size()) << ours.out;
  ASSERT_EQ(theirLines.size(), names.size()) << theirs.out;
  for (size_t i = 0; i < names.size(); ++i) {
    // Our lines carry the numeric OID and then the name. Only the text before the first space is
    // compared with snmptranslate's numeric answer.
    EXPECT_EQ(ourLines[i].substr(0, ourLines[i].find(' ')), theirLines[i]) << names[i];
  }
}

// An identifier or name of a compiled module that user.bin lacks (ATM-MIB):
// lookup and describe name the module from the MIB folder's index.
TEST(RealModulesTest, LookupOutsideTheDatabaseNamesTheModule) {
  // These cases also need mibindex.txt beside the databases.
  ProgramDirectory p = programDirectory();
  if (!p.ready() || !std::filesystem::exists(p.dir + "/mibindex.txt"))
    GTEST_SKIP() << "no compiled databases and index in the program directory";
  const std::string note = "-- .1.3.6.1.2.1.37.1.2.1.1: atmInterfaceMaxVpcs (ATM-MIB, not in this database)";
  struct Case {
    std::vector<std::string> command;
    std::vector<std::string> lines;
  };
  // Each command's whole output is compared line by line. Only the numeric lookup prints an answer
  // before the note. Describe of the OID prints its heading, the note, a not-found line and an
  // empty line.
  const Case cases[] = {
      {{"lookup", ".1.3.6.1.2.1.37.1.2.1.1.3"}, {".1.3.6.1.2.1.37.1.2.1.1.3 mib-2.37.1.2.1.1.3", note}},
      {{"lookup", "atmInterfaceMaxVpcs.3"}, {note}},
      {{"describe", "atmInterfaceMaxVpcs"}, {note}},
      {{"describe", ".1.3.6.1.2.1.37.1.2.1.1.3"},
       {"-- .1.3.6.1.2.1.37.1.2.1.1.3", note, "Description not found in MIB database.", ""}},
  };
  for (const Case& c : cases) {
    // Runs against user.bin, not rfc.bin, so ATM-MIB's objects fall outside the database.
    std::vector<std::string> args = {ZUZAVI_PROGRAM, "-f", p.dir + "/user.bin"};
    args.insert(args.end(), c.command.begin(), c.command.end());
    ProcessResult r = runProcess(args, "", {"SNMP_VARIABLES_FILE", "NMS_HOME"});
    // The label names the command's argument and shows standard error, since the status is not
    // checked here.
    EXPECT_EQ(splitLines(r.out), c.lines) << c.command[1] << "\n" << r.err;
  }
}

}  // namespace
