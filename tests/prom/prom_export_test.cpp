// The exporter module that zuzavi writes, checked against the real programs:
// Debian's prometheus-snmp-exporter reads it and scrapes the private snmpd
// with it, prometheus-snmp-generator makes the same metrics from the same
// MIB modules, and a Prometheus server queries the agent through it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "mibdb/prom/exporter_yaml.h"
#include "prom/prom_export_support.h"
#include "support/snmpd_fixture.h"

namespace {

namespace fs = std::filesystem;
using promtest::Sample;

// The community module that setUp writes and that scrape() asks the exporter for by default.
const char* const kModule = "oidscope";
// The same agent through its SNMPv3 user.
const char* const kModuleV3 = "oidscope_v3";
// Must match the createUser line that setUp gives the agent; otherwise the v3 scrape and the
// password checks would fail.
const char* const kUserV3 = "usm promuser SHA promauth123 AES promprivacy123";

// Splits at newlines; a last line without a newline is still kept, and no empty entry is added at
// the end.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Everything the tests share: a small database of the gathered modules
// that hold the objects, the agent, the module file zuzavi wrote for them
// and the exporter serving it.
struct Shared {
  // The temporary folder, ending in a slash; every file of the suite goes under it, and
  // TearDownTestSuite removes it.
  std::string dir;
  std::string programDir;
  std::string mibFolder;
  // True only when HOST-RESOURCES-MIB was gathered; its tables, lookups and the storage test
  // depend on it.
  bool hostResources = false;
  std::string database;
  std::vector<std::string> objects;
  // Pairs of an index object and the column whose value becomes a label;
  // MetricsAgreeWithTheGenerator writes them out as source_indexes and lookup.
  std::vector<std::pair<std::string, std::string>> lookups;  // index, name column
  testsupport::SnmpdFixture agent;
  std::string moduleFile;
  // Empty after a full setUp; otherwise each test's SetUp fails with this text instead of running
  // on a half-built setup.
  std::string setUpError;
  promtest::BackgroundProgram exporter;
  // Zero until setUp picks a free port; both scrape() and the Prometheus relabelling send their
  // requests to it.
  uint16_t exporterPort = 0;

  // Runs one zuzavi command line against the test database, with OIDSCOPE_HOME set to the program
  // folder, and returns the exit status.
  int zuzavi(const std::string& line, std::string* output) {
    return testsupport::runProgram({ZUZAVI_PROGRAM, "-f", database, line}, output,
                                   {"OIDSCOPE_HOME=" + programDir});
  }
  // Puts a space before each object, so the text can follow the module name directly.
  std::string objectList() const {
    std::string text;
    for (const auto& o : objects) text += " " + o;
    return text;
  }
  bool setUp();
};

// Builds everything in order: the temporary folder, the database, the object list, the agent, both
// modules in one file, then the exporter on that file. The first failure stores setUpError and
// returns false. The `(setUpError = ...).empty()` form stores the message and yields false in one
// expression.
bool Shared::setUp() {
  const char* home = std::getenv("OIDSCOPE_PROGRAM_DIR");
  programDir = home ? home : "";
  mibFolder = programDir + "/Mib Files/";
  std::string tmpl = (fs::temp_directory_path() / "oidscope-prom-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return (setUpError = "no temporary folder").empty();
  dir = tmpl + "/";

  std::string out;
  std::set<std::string> optional;
  if (!promtest::buildTestDatabase(programDir, dir, &database, &optional, &setUpError)) return false;
  hostResources = optional.count("HOST-RESOURCES-MIB") != 0;

  // Tables of every kind of index: integers, a MAC address (ifRcvAddressTable),
  // an IP address, a string, AUGMENTS (ifXTable, nsExtendOutput1Table,
  // hrSWRunPerfTable); scalars and a group of them (hrSystem).
  objects = {"sysUpTime",   "ifTable",     "ifXTable",           "ifStackTable",
             "ifRcvAddressTable", "ipAddrTable", "nsExtendConfigTable", "nsExtendOutput1Table"};
  // Each index that has a table of its own with a name column gets that
  // name as a label, as an operator lists them for the generator.
  lookups = {{"ifIndex", "ifDescr"}, {"ifIndex", "ifName"}};
  // The host-resources objects and their lookups are added together, so the generator comparison
  // walks exactly what zuzavi was given.
  if (hostResources) {
    for (const char* o : {"hrSystem", "hrStorageTable", "hrDeviceTable", "hrSWRunTable", "hrSWRunPerfTable"})
      objects.push_back(o);
    lookups.insert(lookups.end(),
                   {{"hrStorageIndex", "hrStorageDescr"}, {"hrDeviceIndex", "hrDeviceDescr"}, {"hrSWRunIndex", "hrSWRunName"}});
  }
  // entPhySensorTable needs ENTITY-SENSOR-MIB on top of ENTITY-MIB, while the entPhysicalName
  // lookup needs ENTITY-MIB alone.
  if (optional.count("ENTITY-MIB")) {
    objects.push_back("entPhysicalTable");
    if (optional.count("ENTITY-SENSOR-MIB")) objects.push_back("entPhySensorTable");
    lookups.push_back({"entPhysicalIndex", "entPhysicalName"});
  }

  testsupport::SnmpdFixture::Options options;
  // The extend entry gives nsExtendOutput1Table one row that prints hello. The createUser and
  // rouser lines give the SNMPv3 user that kModuleV3 and kUserV3 speak as.
  options.extraConfig = {"extend probe /bin/echo hello", "createUser promuser SHA promauth123 AES promprivacy123",
                         "rouser promuser priv"};
  if (!agent.start(options)) return (setUpError = "snmpd: " + agent.error()).empty();

  moduleFile = dir + "snmp.yml";
  // The community module goes in first; the second call adds the v3 module to the same file, and
  // the first test checks that both are kept.
  if (zuzavi("community public; version 2c; prometheus -o " + moduleFile + " " + kModule + objectList(), &out) != 0)
    return (setUpError = "zuzavi failed: " + out).empty();
  if (zuzavi(std::string("version 3; ") + kUserV3 + "; prometheus -A promauth123 -X promprivacy123 -o " +
                 moduleFile + " " + kModuleV3 + " sysUpTime ifXTable",
             &out) != 0)
    return (setUpError = "zuzavi failed for version 3: " + out).empty();

  exporterPort = promtest::freeTcpPort();
  exporter.start({"prometheus-snmp-exporter", "--config.file=" + moduleFile,
                  "--web.listen-address=127.0.0.1:" + std::to_string(exporterPort)},
                 dir + "exporter.log", dir);
  if (!promtest::waitForListener(exporterPort, 10000))
    return (setUpError = "the exporter did not start: " + exporter.log()).empty();
  return true;
}

class PromExportTest : public ::testing::Test {
 protected:
  // One Shared serves the whole suite, so the agent, the file and the exporter are built once.
  // setUp's result is not checked here; each test checks setUpError instead.
  static void SetUpTestSuite() {
    shared_ = new Shared;
    shared_->setUp();
  }
  // Stops the exporter before the agent, then removes the temporary folder; errors from the
  // removal go to ec and are ignored.
  static void TearDownTestSuite() {
    shared_->exporter.stop();
    shared_->agent.stop();
    std::error_code ec;
    if (!shared_->dir.empty()) fs::remove_all(shared_->dir, ec);
    delete shared_;
    shared_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(shared_->setUpError.empty()) << shared_->setUpError; }

  // Asks the exporter to walk the agent with the given module. A failed request or a status other
  // than 200 marks the test failed, but the parsed body, possibly empty, is still returned.
  std::vector<Sample> scrape(const char* module = kModule) {
    std::string body;
    int status = 0;
    const std::string path = "/snmp?target=" + shared_->agent.peer() + "&module=" + module;
    EXPECT_TRUE(promtest::httpGet(shared_->exporterPort, path, &body, &status));
    EXPECT_EQ(status, 200) << body;
    return promtest::parseSamples(body);
  }

  // The agent's values of the identifiers, as snmpget shows them.
  std::vector<double> snmpget(const std::vector<std::string>& oids) {
    // -Oqv prints bare values, one per line in the order of the oids, which strtod turns into
    // numbers. -m "" together with empty MIBS and MIBDIRS loads no MIB files.
    std::vector<std::string> argv = {"snmpget", "-v2c", "-c", "public", "-Oqv", "-m", "", shared_->agent.peer()};
    argv.insert(argv.end(), oids.begin(), oids.end());
    std::string out;
    EXPECT_EQ(testsupport::runProgram(argv, &out, {"MIBS=", "MIBDIRS="}), 0);
    std::vector<double> values;
    for (const auto& l : lines(out)) values.push_back(std::strtod(l.c_str(), nullptr));
    return values;
  }

  static inline Shared* shared_ = nullptr;
};

// The pointers point into samples, so that vector must outlive the result.
std::vector<const Sample*> named(const std::vector<Sample>& samples, const std::string& name) {
  std::vector<const Sample*> out;
  for (const Sample& s : samples)
    if (s.name == name) out.push_back(&s);
  return out;
}

// The module file must be mode 0600, readable and writable only by its owner. A copy then gets
// module second written twice, and the second write must replace the first.
TEST_F(PromExportTest, TheFileIsTheOwnersAndTheExporterReadsItWithOtherModules) {
  struct stat st {};
  ASSERT_EQ(stat(shared_->moduleFile.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A second module joins the file, and writing it again replaces it.
  const std::string both = shared_->dir + "both.yml";
  fs::copy_file(shared_->moduleFile, both);
  std::string out;
  ASSERT_EQ(shared_->zuzavi("prometheus -o " + both + " second ifOperStatus", &out), 0) << out;
  ASSERT_EQ(shared_->zuzavi("community other; prometheus -o " + both + " second ifAdminStatus", &out), 0) << out;
  const std::string text = promtest::readFile(both);
  std::vector<std::string> keys;
  for (const auto& l : lines(text))
    if (!l.empty() && l[0] != ' ' && l[0] != '#') keys.push_back(l);
  // Top-level keys are the lines with no indentation that are not comments, one per module; they
  // must stay in the order the modules were first written.
  EXPECT_EQ(keys, (std::vector<std::string>{std::string(kModule) + ":", std::string(kModuleV3) + ":", "second:"}));
  EXPECT_EQ(text.find("ifOperStatus"), text.rfind("ifOperStatus")) << "only the first module's column remains";
  // The replacement carries the community given with the second write.
  EXPECT_NE(text.find("community: \"other\""), std::string::npos);
  ASSERT_EQ(stat(both.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  for (const std::string& file : {shared_->moduleFile, both}) {
    // --dry-run makes the exporter check that it accepts each file without serving it.
    EXPECT_EQ(testsupport::runProgram({"prometheus-snmp-exporter", "--dry-run", "--config.file=" + file}, &out), 0)
        << file;
  }
}

TEST_F(PromExportTest, TheExporterScrapesTheAgentsValuesWithTheirLabels) {
  // The interfaces, then their counters read around a second scrape.
  std::vector<std::string> indexes;
  // The first scrape supplies the interfaces: one ifIndex label per ifHCInOctets sample.
  const std::vector<Sample> first = scrape();
  for (const Sample* s : named(first, "ifHCInOctets")) indexes.push_back(s->labels.at("ifIndex"));
  ASSERT_FALSE(indexes.empty());
  std::vector<std::string> oids;
  for (const auto& i : indexes) {
    // Two identifiers per index, in the order the loop below reads them back.
    oids.push_back(".1.3.6.1.2.1.2.2.1.10." + i);
    oids.push_back(".1.3.6.1.2.1.31.1.1.1.6." + i);
  }
  const std::vector<double> before = snmpget(oids);
  const std::vector<Sample> samples = scrape();
  const std::vector<double> after = snmpget(oids);
  ASSERT_EQ(before.size(), oids.size());
  ASSERT_EQ(after.size(), oids.size());

  std::string loopbackIndex;
  for (size_t n = 0; n < indexes.size(); ++n) {
    SCOPED_TRACE("ifIndex " + indexes[n]);
    for (const char* name : {"ifInOctets", "ifHCInOctets"}) {
      // For interface n, ifInOctets uses position 2n and ifHCInOctets uses 2n+1; for example, n =
      // 2 reads before[4] and before[5]. The scraped value must lie between the readings taken
      // before and after the scrape.
      const size_t at = 2 * n + (std::string(name) == "ifHCInOctets");
      const auto found = std::find_if(samples.begin(), samples.end(), [&](const Sample& s) {
        return s.name == name && s.labels.count("ifIndex") && s.labels.at("ifIndex") == indexes[n];
      });
      ASSERT_NE(found, samples.end()) << name;
      EXPECT_FALSE(found->labels.at("ifDescr").empty());
      EXPECT_GE(found->value, before[at]) << name;
      EXPECT_LE(found->value, after[at]) << name;
      // Remembers which interface has ifDescr lo; the IP-address table check below needs it.
      if (found->labels.at("ifDescr") == "lo") loopbackIndex = indexes[n];
    }
  }
  EXPECT_FALSE(loopbackIndex.empty()) << "the loopback interface has its ifDescr";

  const auto upTime = named(samples, "sysUpTime");
  ASSERT_EQ(upTime.size(), 1u);
  EXPECT_GT(upTime[0]->value, 0);

  // The MAC address index label must be six pairs of uppercase hex digits separated by colons.
  const std::regex mac("^([0-9A-F]{2}:){5}[0-9A-F]{2}$");
  EXPECT_EQ(named(samples, "ifOperStatus").size(), indexes.size());
  EXPECT_EQ(named(samples, "ifPhysAddress").size(), indexes.size());
  for (const Sample* s : named(samples, "ifOperStatus")) EXPECT_TRUE(s->value >= 1 && s->value <= 7) << s->value;
  for (const Sample* s : named(samples, "ifPhysAddress"))
    EXPECT_TRUE(std::regex_match(s->labels.at("ifPhysAddress"), mac)) << s->labels.at("ifPhysAddress");

  // An IP-address index and a string index.
  bool loopbackAddress = false;
  for (const Sample* s : named(samples, "ipAdEntIfIndex"))
    if (s->labels.at("ipAdEntAddr") == "127.0.0.1") loopbackAddress = std::to_string(int(s->value)) == loopbackIndex;
  EXPECT_TRUE(loopbackAddress);
  // The extend entry from setUp gives exactly one output line, labelled with its token probe and
  // its text hello.
  const auto output = named(samples, "nsExtendOutput1Line");
  ASSERT_EQ(output.size(), 1u);
  EXPECT_EQ(output[0]->labels.at("nsExtendToken"), "probe");
  EXPECT_EQ(output[0]->labels.at("nsExtendOutput1Line"), "hello");
}

// The SNMPv3 user's module: the passwords given with the command, checked
// against the session's user, are what the exporter signs and encrypts with.
TEST_F(PromExportTest, TheExporterSpeaksAsTheSnmpV3User) {
  // This scrape gets data only if the exporter authenticates and encrypts with the passwords that
  // zuzavi wrote into the file.
  const std::vector<Sample> samples = scrape(kModuleV3);
  EXPECT_EQ(named(samples, "sysUpTime").size(), 1u);
  const auto counters = named(samples, "ifHCInOctets");
  ASSERT_FALSE(counters.empty());
  for (const Sample* s : counters) EXPECT_FALSE(s->labels.at("ifName").empty());
  const std::string text = promtest::readFile(shared_->moduleFile);
  EXPECT_NE(text.find("    username: \"promuser\"\n    security_level: authPriv\n"), std::string::npos) << text;

  // A password that is not the user's, or none, leaves the file as it was.
  std::string out;
  // A wrong auth password and a missing privacy password must both make zuzavi fail. The file must
  // then be unchanged, so module other was never written.
  for (const char* passwords : {"-A promauth124 -X promprivacy123", "-A promauth123"}) {
    EXPECT_NE(shared_->zuzavi(std::string("version 3; ") + kUserV3 + "; prometheus " + passwords + " -o " +
                                  shared_->moduleFile + " other sysUpTime",
                              &out),
              0)
        << passwords;
  }
  EXPECT_EQ(promtest::readFile(shared_->moduleFile), text);
}

TEST_F(PromExportTest, StorageRowsCarryTheirDescription) {
  // Skips rather than fails when the optional module was not gathered, because setUp left its
  // tables out of the module.
  if (!shared_->hostResources) GTEST_SKIP() << "HOST-RESOURCES-MIB was not gathered: hrStorageTable not checked";
  const std::vector<Sample> samples = scrape();
  const auto storage = named(samples, "hrStorageSize");
  ASSERT_FALSE(storage.empty());
  bool memory = false;
  for (const Sample* s : storage) {
    EXPECT_TRUE(s->labels.count("hrStorageIndex"));
    // at() throws when a row lacks the hrStorageDescr label, which fails the test, so every row
    // must carry the lookup label.
    memory = memory || s->labels.at("hrStorageDescr") == "Physical memory";
  }
  EXPECT_TRUE(memory);
}

TEST_F(PromExportTest, MetricsAgreeWithTheGenerator) {
  // Describes the same module name, objects, lookups and v2 community as setUp's zuzavi call, so
  // both tools describe the same walk.
  std::string generator = "modules:\n  " + std::string(kModule) + ":\n    walk:\n";
  for (const auto& o : shared_->objects) generator += "    - " + o + "\n";
  generator += "    lookups:\n";
  for (const auto& [index, name] : shared_->lookups)
    generator += "    - source_indexes: [" + index + "]\n      lookup: " + name + "\n";
  generator += "    version: 2\n    auth:\n      community: public\n";
  const std::string work = shared_->dir + "generator/";
  fs::create_directories(work);
  promtest::writeFile(work + "generator.yml", generator);
  std::string out;
  const std::string run = "cd '" + work + "' && prometheus-snmp-generator generate 2>&1";
  // The generator finds the same .int files through MIBDIRS, and MIBS= keeps it from loading
  // others; it writes snmp.yml into its working folder, where it is read below.
  ASSERT_EQ(testsupport::runProgram({"/bin/sh", "-c", run}, &out, {"MIBDIRS=" + shared_->mibFolder, "MIBS="}), 0)
      << out;

  const auto theirs = promtest::readModuleMetrics(promtest::readFile(work + "snmp.yml"));
  const auto ours = promtest::readModuleMetrics(promtest::readFile(shared_->moduleFile));
  // The comparison means something only with a full list, so a generator file with 40 metrics or
  // fewer fails here.
  ASSERT_GT(theirs.size(), 40u);
  // Where ours differs on purpose.
  // Not-accessible index objects: an agent never returns them, so their
  // metrics would never have a value; the exporter gets them as the index
  // labels of the other columns.
  const std::set<std::string> leftOut = {"nsExtendToken", "ifStackHigherLayer", "ifStackLowerLayer",
                                         "ifRcvAddressAddress", "entPhysicalIndex"};
  // Each generator metric must exist in ours with the same oid, type, indexes and lookups, except
  // the listed index objects, which must be absent. The loop after this one checks the other
  // direction, so apart from those objects the two sets are equal.
  for (const auto& [name, metric] : theirs) {
    SCOPED_TRACE(name);
    const auto it = ours.find(name);
    if (leftOut.count(name)) {
      EXPECT_EQ(it, ours.end()) << "a not-accessible index object";
      continue;
    }
    ASSERT_NE(it, ours.end());
    EXPECT_EQ(it->second.oid, metric.oid);
    EXPECT_EQ(it->second.type, metric.type);
    EXPECT_EQ(it->second.indexes, metric.indexes);
    EXPECT_EQ(it->second.lookups, metric.lookups);
  }
  for (const auto& [name, metric] : ours) EXPECT_TRUE(theirs.count(name)) << name << " is ours only";
}

TEST_F(PromExportTest, PrometheusQueriesTheAgentThroughTheExporter) {
  const uint16_t port = promtest::freeTcpPort();
  // Prometheus scrapes every second. The relabelling turns the agent's address into the target
  // parameter and the instance label, then sends the request to the exporter's address instead.
  const std::string config =
      "global:\n  scrape_interval: 1s\n  scrape_timeout: 1s\n"
      "scrape_configs:\n- job_name: snmp\n  metrics_path: /snmp\n"
      "  params:\n    module: [" + std::string(kModule) + "]\n"
      "  static_configs:\n  - targets: ['" + shared_->agent.peer() + "']\n"
      "  relabel_configs:\n"
      "  - source_labels: [__address__]\n    target_label: __param_target\n"
      "  - source_labels: [__param_target]\n    target_label: instance\n"
      "  - target_label: __address__\n    replacement: 127.0.0.1:" + std::to_string(shared_->exporterPort) + "\n";
  const std::string work = shared_->dir + "prometheus/";
  fs::create_directories(work);
  promtest::writeFile(work + "prometheus.yml", config);
  promtest::BackgroundProgram server;
  ASSERT_TRUE(server.start({"prometheus", "--config.file=" + work + "prometheus.yml",
                            "--storage.tsdb.path=" + work + "data",
                            "--web.listen-address=127.0.0.1:" + std::to_string(port)},
                           work + "prometheus.log", work));
  // Prometheus gets up to twenty seconds to start listening; if it does not, its log is shown.
  ASSERT_TRUE(promtest::waitForListener(port, 20000)) << server.log();

  // The interfaces as the agent lists them.
  std::string walk;
  // -On prints one line per row, so the number of lines walked is the number of interfaces that
  // the query must return.
  ASSERT_EQ(testsupport::runProgram({"snmpwalk", "-v2c", "-c", "public", "-On", "-m", "", shared_->agent.peer(),
                                     ".1.3.6.1.2.1.31.1.1.1.6"},
                                    &walk, {"MIBS=", "MIBDIRS="}),
            0);
  const size_t interfaces = lines(walk).size();
  ASSERT_GT(interfaces, 0u);

  // The first scrapes come within a few seconds of the start.
  std::string body;
  std::set<std::string> series;
  // Queries every 200 ms, up to 100 times (about twenty seconds), until there is one series per
  // interface; the set is rebuilt from each answer, so only the latest answer counts.
  for (int tries = 0; tries < 100 && series.size() < interfaces; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (!promtest::httpGet(port, "/api/v1/query?query=ifHCInOctets", &body)) continue;
    series.clear();
    // Expects ifDescr before ifIndex within the same metric object of the JSON answer; each pair
    // becomes "index descr", so a repeated pair counts once.
    const std::regex labels("\"ifDescr\":\"([^\"]*)\"[^}]*\"ifIndex\":\"([0-9]+)\"");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), labels); it != std::sregex_iterator(); ++it)
      series.insert((*it)[2].str() + " " + (*it)[1].str());
  }
  EXPECT_EQ(series.size(), interfaces) << body << server.log();
  EXPECT_NE(body.find("\"status\":\"success\""), std::string::npos);
}

// The file keeps the modules it has: the one of the same name is replaced,
// a new one is added at the end, comments stay.
TEST(PromModuleFile, MergeKeepsTheOtherModules) {
  // Module b is replaced by mine in each case. The cases are an empty file, which also gets a
  // header comment; appending after a; replacing b at the end; keeping a comment that comes before
  // the next module; a quoted "b" key; and a file without a final newline.
  const std::string a = "a:\n  walk:\n  - 1.3\n";
  const std::string b = "b:\n  walk:\n  - 1.4\n";
  const std::string mine = "b:\n  walk:\n  - 1.5\n";
  struct Case {
    std::string existing;
    std::string expected;
  } cases[] = {
      {"", "# Prometheus SNMP exporter modules\n" + mine},
      {"# head\n" + a, "# head\n" + a + mine},
      {"# head\n" + a + b, "# head\n" + a + mine},
      {"# head\n" + b + "# about a\n" + a, "# head\n" + mine + "# about a\n" + a},
      {a + "\"b\":\n  walk: []\n", a + mine},
      {a.substr(0, a.size() - 1), a + mine},
  };
  for (const Case& c : cases) {
    std::string merged, error;
    EXPECT_TRUE(MergePromModule(c.existing, "b", mine, &merged, &error)) << error;
    EXPECT_EQ(merged, c.expected) << c.existing;
  }
  std::string merged, error;
  // A file laid out with top-level auths and modules keys is refused with an error message instead
  // of being merged.
  EXPECT_FALSE(MergePromModule("auths:\n  x: {}\nmodules:\n  a: {}\n", "b", mine, &merged, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
