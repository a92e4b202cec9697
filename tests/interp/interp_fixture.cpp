/*
 * Writes one database file per suite into a fresh temporary directory, made from the shared MIB-II
 * fixture plus the text objects added here, and removes it when the suite ends. Before each test
 * the settings and hooks are reset, the file is opened again under the database lock, and every
 * warning is collected into warnings_. The handler is cleared in TearDown, while the fixture still
 * exists. run returns what a command line printed, and lines cuts that text for tests that check
 * single lines.
 */
#include "interp/interp_fixture.h"

#include <cstdlib>
#include <filesystem>

#include "mibdb/db/mib_writer.h"
#include "mibdb/interp/command_interpreter.h"
#include "mibdb/interp/interp_settings.h"
#include "mibdb/interp/request_engine.h"
#include "mibdb/interp/zuzavi_messages.h"
#include "support/mib_fixture.h"

// Stored with bare line feeds and no indent, so that describe has to add the indent itself.
const char* const kSysDescrText =
    "A textual description of the entity.  This value\n"
    "should include the full name and version\n"
    "identification of the system's hardware type,\n"
    "software operating-system, and networking\n"
    "software.  It is mandatory that this only contain\n"
    "printable ASCII characters.";

// Set once in SetUpTestSuite and shared by every test of the suite.
std::string InterpTest::dir_;
std::string InterpTest::dbPath_;

namespace {

// Defaults for the text objects: a read-only, current OCTET STRING in module 2, which the expected
// outputs print as OIDSCOPE-TEST-MIB.
MibWriterRecord textObject(std::string description) {
  MibWriterRecord r;
  r.kind = MIB_KIND_OCTET_STRING;
  r.access = MIB_ACCESS_READ_ONLY;
  r.status = MIB_STATUS_CURRENT;
  r.module = 2;
  r.description = std::move(description);
  return r;
}

// Objects under oidscopeTest(99998) beside the shared fixture's testObjects(1).
void addTextObjects(MibDatabaseWriter& w) {
  // Walks one arc after another from the root, using findChild at each step.
  auto find = [&](std::initializer_list<uint32_t> arcs) {
    MibDatabaseWriter::NodeId n = w.root();
    for (uint32_t a : arcs) n = w.findChild(n, a);
    return n;
  };
  auto system = find({1, 3, 6, 1, 2, 1, 1});
  MibWriterRecord descr;
  descr.kind = MIB_KIND_TC;
  descr.detail = "DisplayString";
  descr.access = MIB_ACCESS_READ_ONLY;
  descr.status = MIB_STATUS_MANDATORY;
  descr.module = 1;
  descr.description = kSysDescrText;
  // Replaces the record of sysDescr (system 1) with one of kind MIB_KIND_TC whose detail is
  // DisplayString.
  w.setRecord(w.findChild(system, 1), descr);

  auto lab = find({1, 3, 6, 1, 4, 1, 99998});
  auto texts = w.addNode(lab, 2, "testTexts");
  w.setRecord(w.addNode(texts, 1, "testEndsInNewline"), textObject("First line.\nSecond line.\n"));
  // 1950 is over the 1900-character line limit, and the text after the line feed must never be
  // printed.
  w.setRecord(w.addNode(texts, 2, "testLongLine"), textObject(std::string(1950, 'x') + "\nnever shown"));
  // The byte \b must come out as CR LF.
  w.setRecord(w.addNode(texts, 3, "testBackspace"), textObject("one\btwo"));
  MibWriterRecord bits = textObject("Named bits.");
  bits.kind = MIB_KIND_BITS;
  bits.items = {{0, "alpha"}, {1, "beta"}, {7, "gamma"}};
  bits.reference = "Page 7\nsection 2";
  w.setRecord(w.addNode(texts, 4, "testBits"), bits);
  MibWriterRecord trap = textObject("The link went down.");
  trap.kind = MIB_KIND_NOTIFICATION;
  trap.reference = "RFC 2863";
  w.setRecord(w.addNode(texts, 5, "testLinkDown"), trap);
  MibWriterRecord odd = textObject("A kind no syntax text names.");
  // 57, 9 and 12 fall outside the syntax, access and status tables, so each prints as unknown.
  odd.kind = 57;
  odd.access = 9;
  odd.status = 12;
  w.setRecord(w.addNode(texts, 6, "testOddKind"), odd);
  // A description far longer than any fixed output area.
  std::string huge;
  for (int i = 0; i < 2000; ++i) huge += "line " + std::to_string(i) + " of a very long description\n";
  w.setRecord(w.addNode(texts, 7, "testHuge"), textObject(huge));
  MibWriterRecord table;
  table.kind = MIB_KIND_SEQUENCE_OF;
  table.detail = "TestEntry";
  table.status = MIB_STATUS_CURRENT;
  table.module = 2;
  w.setRecord(w.addNode(texts, 8, "testTable"), table);
}

}  // namespace

void InterpTest::SetUpTestSuite() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zuzavi-interp-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dir_ = pattern;
  MibDatabaseWriter w;
  addMibFixture(w);
  addTextObjects(w);
  dbPath_ = dir_ + "/interp.bin";
  std::string error;
  // A failed write stops the suite and prints the writer's error.
  ASSERT_TRUE(w.writeFile(dbPath_, &error)) << error;
}

void InterpTest::TearDownTestSuite() {
  MibLockGuard lock(mib_lock());
  mib_unload();
  std::filesystem::remove_all(dir_);
}

void InterpTest::SetUp() {
  MibLockGuard lock(mib_lock());
  // Cleared so that no test depends on the caller's environment.
  unsetenv("SNMP_VARIABLES_FILE");
  unsetenv("NMS_HOME");
  zuzavi_reset_settings();
  zuzavi_set_request_runner({});
  zuzavi_set_shell_escape({});
  // Reopened for every test, since tests may unload the database.
  ASSERT_EQ(mib_open_file(dbPath_.c_str()), MIB_OK);
  // Captures this. TearDown clears the handler before the fixture object goes away.
  zuzavi_set_warning_handler([this](int code, const std::string& text) { warnings_.push_back({code, text}); });
}

void InterpTest::TearDown() {
  zuzavi_set_warning_handler({});
  zuzavi_set_request_runner({});
  zuzavi_reset_settings();
}

std::string InterpTest::run(const std::string& line) { return mib_run_command_text(line); }

std::vector<std::string> InterpTest::lines(const std::string& text) {
  std::vector<std::string> out;
  std::string current;
  for (size_t i = 0; i < text.size(); ++i) {
    // A CR just before an LF is dropped, so CR LF and bare LF both end a line. A CR on its own
    // stays in the line.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n') {
      out.push_back(current);
      current.clear();
    } else {
      current.push_back(text[i]);
    }
  }
  // Text after the last line feed still counts as a line. A text that ends in a line feed adds no
  // empty element at the end.
  if (!current.empty()) out.push_back(current);
  return out;
}
