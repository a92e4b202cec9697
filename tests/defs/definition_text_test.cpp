// Whole definitions: the loader's definitions file of fixture modules,
// printed by DEFinition, against net-snmp's snmptranslate -Td of the same
// modules, line by line (the lines only one side prints named in the
// table); the module's facts; the table index read from the file; and,
// without the file, DEFinition prints what describe prints.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "compiler/smi/compile_source.h"
#include "compiler/smi/int_format.h"
#include "mibdb/db/mib.h"
#include "mibdb/defs/definition_file.h"
#include "mibdb/defs/definition_store.h"
#include "mibdb/interp/command_interpreter.h"
#include "mibdb/tables/table_index.h"
#include "tools/rivirir/loader_run.h"

namespace {

namespace fs = std::filesystem;

// DEFS_FIXTURES is a compile-time definition that gives the folder of the fixture .my modules.
const std::string kFixtures = std::string(DEFS_FIXTURES);

// Gives an empty string when OIDSCOPE_PROGRAM_DIR is unset; the suite then prepares nothing and
// every test skips.
std::string programMibFolder() {
  const char* dir = std::getenv("OIDSCOPE_PROGRAM_DIR");
  return dir ? std::string(dir) + "/Mib Files" : std::string();
}

// Trailing carriage returns and blanks are cut from each line and trailing empty lines are
// dropped. That lets the command's CRLF text be compared with snmptranslate's output line for
// line.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    out.push_back(line);
  }
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

// Runs snmptranslate with a search path of the fixtures and the program's MIB folder, loads
// DEFS-TEST-MIB and prints one object's definition with -Td. Its error stream is discarded, and an
// empty string comes back if popen fails.
std::string snmptranslate(const std::string& name) {
  const std::string command = "/usr/bin/snmptranslate -M '" + kFixtures + ":" + programMibFolder() +
                              "' -m DEFS-TEST-MIB -Td DEFS-TEST-MIB::" + name + " 2>/dev/null";
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    ::pclose(p);
  }
  return out;
}

class DefinitionTextTest : public testing::Test {
 protected:
  // Copies SNMPv2-TC.int, compiles both fixture modules to .int files, lists DEFS-TEST-MIB.int for
  // the loader and runs it. Any early return leaves result_ null, which makes SetUp skip each test
  // instead of failing it.
  static void SetUpTestSuite() {
    folder_ = new fs::path(fs::temp_directory_path() / ("oidscope-defs-text-" + std::to_string(::getpid())));
    fs::create_directories(*folder_);
    const std::string mibs = programMibFolder();
    if (mibs.empty() || !fs::exists(mibs + "/SNMPv2-TC.int")) return;
    fs::copy_file(mibs + "/SNMPv2-TC.int", *folder_ / "SNMPv2-TC.int");
    for (const char* module : {"DEFS-TEST-TC", "DEFS-TEST-MIB"}) {
      smi::DiagnosticSink diags;
      std::vector<smi::Module> modules;
      std::string error;
      if (!smi::compileFile(kFixtures + "/" + module + ".my", &modules, diags) ||
          !smi::writeIntFile((*folder_ / (std::string(module) + ".int")).string(), modules, &error))
        return;
    }
    std::ofstream(*folder_ / "mibbin.lst") << "DEFS-TEST-MIB.int\n";
    database_ = (*folder_ / "defs.bin").string();
    result_ = new rivirir::LoaderResult(rivirir::runLoader((*folder_ / "mibbin.lst").string(), database_));
  }
  // Closes and unloads the database under the lock before removing the folder; result_ may still
  // be null here, and deleting it is then harmless.
  static void TearDownTestSuite() {
    {
      MibLockGuard guard(mib_lock());
      mib_open_file(nullptr);
      mib_unload();
    }
    fs::remove_all(*folder_);
    delete folder_;
    delete result_;
  }
  // Each test opens the database again, so one test's reopening without the companion does not
  // carry into the next.
  void SetUp() override {
    if (!result_) GTEST_SKIP() << "no prepared MIB folder with SNMPv2-TC";
    ASSERT_EQ(result_->exitCode, 0) << result_->messages;
    MibLockGuard guard(mib_lock());
    ASSERT_EQ(mib_open_file(database_.c_str()), MIB_OK);
  }

  // The folder and loader result live on the heap and are deleted in TearDownTestSuite.
  static inline fs::path* folder_ = nullptr;
  static inline std::string database_;
  static inline rivirir::LoaderResult* result_ = nullptr;
};

// Each case prints one object with the definition command and compares it with snmptranslate -Td,
// after dropping the lines listed as printed only here.
TEST_F(DefinitionTextTest, DefinitionAgreesWithSnmptranslate) {
  struct Case {
    const char* name;
    std::vector<std::string> onlyOurs;  // lines snmptranslate does not print
  } cases[] = {
      {"defsTestLoad", {}},                                         // a range
      {"defsTestState", {}},                                        // enumeration through a convention, DEFVAL
      {"defsTestName", {}},                                         // size and display hint through a convention
      {"defsTestEntry", {}},                                        // INDEX with IMPLIED
      {"defsTestExtEntry", {}},                                     // AUGMENTS
      {"defsTestOctets", {}},                                       // Counter64 with UNITS
      {"defsTestStateChange", {"  STATUS\tcurrent"}},                // OBJECTS
      {"defsTestNote", {"  REFERENCE\t\"Nowhere in particular.\""}},  // a size of its own
  };
  // Sizes: the module's "(SIZE (0..64))", snmptranslate's "(0..64)".
  const std::regex size(R"(\(SIZE \((.*)\)\))");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> ours = lines(mib_run_command_text(std::string("definition ") + c.name));
    // "(SIZE (0..64))" becomes "(0..64)", the form snmptranslate prints.
    for (auto& line : ours) line = std::regex_replace(line, size, "($1)");
    std::vector<std::string> expected = lines(snmptranslate(c.name));
    // An empty reference means snmptranslate did not run or found nothing, which would otherwise
    // compare as a mismatch with no explanation.
    ASSERT_FALSE(expected.empty());
    std::vector<std::string> shared;
    for (const auto& line : ours)
      if (std::find(c.onlyOurs.begin(), c.onlyOurs.end(), line) == c.onlyOurs.end()) shared.push_back(line);
    EXPECT_EQ(shared, expected);
    // The count check makes each listed extra line actually appear, instead of the list silently
    // naming a line that is never printed.
    EXPECT_EQ(ours.size(), shared.size() + c.onlyOurs.size());
  }
}

TEST_F(DefinitionTextTest, NamesMayCarryTheirModule) {
  // A module prefix on the name selects the same definition as the bare name.
  EXPECT_EQ(mib_run_command_text("definition DEFS-TEST-MIB::defsTestState"),
            mib_run_command_text("definition defsTestState"));
  EXPECT_EQ(mib_run_command_text("lookup DEFS-TEST-MIB::defsTestOctets.3"),
            ".1.3.6.1.4.1.99997.1.2.1.4.3 defsTestOctets.3\r\n");
  // A prefix naming a module that is not loaded gives no output at all.
  EXPECT_EQ(mib_run_command_text("lookup NO-SUCH-MIB::defsTestOctets.3"), "");
}

TEST_F(DefinitionTextTest, ModuleFactsAndTableIndexComeFromTheFile) {
  DefinitionModule module;
  ASSERT_TRUE(FindDefinitionModule("DEFS-TEST-MIB", &module));
  EXPECT_EQ(module.lastUpdated, "202612130000Z");
  EXPECT_EQ(module.organization, "Oidscope test fixtures");
  EXPECT_TRUE(module.smiV2);
  // The augmenting row has the index of the row it augments.
  std::vector<CTableIndexPart> parts;
  ASSERT_TRUE(FindTableIndex("DEFS-TEST-MIB", "defsTestExtEntry", &parts));
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].name, "defsTestIndex");
  EXPECT_EQ(parts[0].kind, CTableIndexPart::kInteger);
  EXPECT_EQ(parts[1].name, "defsTestName");
  EXPECT_EQ(parts[1].kind, CTableIndexPart::kString);
  EXPECT_TRUE(parts[1].implied);
  // 7 fills the integer part, and the implied string takes all remaining sub-identifiers with no
  // length in front, 'a' and 'b', giving 7."ab".
  const std::vector<uint32_t> ids = {7, 'a', 'b'};
  std::string text;
  EXPECT_TRUE(DecodeTableIndex(parts, ids.data(), ids.size(), &text));
  EXPECT_EQ(text, "7.\"ab\"");
}

TEST_F(DefinitionTextTest, WithoutTheFileDefinitionPrintsWhatDescribePrints) {
  const std::string companion = DefinitionFilePath(database_);
  // With the companion renamed away and the database reopened, definition has nothing but the
  // database to print from.
  fs::rename(companion, companion + ".away");
  {
    MibLockGuard guard(mib_lock());
    ASSERT_EQ(mib_open_file(database_.c_str()), MIB_OK);
  }
  const std::string definition = mib_run_command_text("definition defsTestState defsTestEntry");
  // The name is restored before any expectation runs, so a failure cannot leave the companion
  // missing for later tests.
  fs::rename(companion + ".away", companion);
  EXPECT_EQ(definition, mib_run_command_text("describe defsTestState defsTestEntry"));
  // A missing companion is not damage, so no report is left behind.
  EXPECT_EQ(TakeDefinitionFileReport(), "");
}

}  // namespace
