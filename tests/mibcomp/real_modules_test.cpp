// The real MIB modules that the set-up gathered into the program directory's
// MIB folder, the four databases built from them, the extra real modules of
// other Debian packages, and agreement with net-snmp on the same files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "compiler/smi/compile_source.h"
#include "compiler/smi/int_format.h"
#include "mibcomp/test_support.h"
#include "mibdb/db/mib.h"
#include "mibdb/interp/command_interpreter.h"
#include "support/snmpd_fixture.h"
#include "tools/rivirir/loader_run.h"

namespace fs = std::filesystem;

namespace {

std::string mibFolder() { return mibtest::programDir() + "/Mib Files/"; }

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

std::string withoutCr(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
  return s;
}

class RealModulesTest : public testing::Test {
 protected:
  void SetUp() override {
    // The set-up (make test) gathers them first; without it there is nothing to test.
    for (const char* m : {"RFC1213-MIB", "SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-MIB", "IF-MIB", "UCD-SNMP-MIB"})
      ASSERT_TRUE(mibtest::exists(mibFolder() + m + ".my"))
          << m << " was not gathered into " << mibFolder() << " (run scripts/prepare_progdir.sh first)";
  }
};

TEST_F(RealModulesTest, EveryGatheredModuleCompilesWithoutError) {
  size_t count = 0;
  for (const auto& e : fs::directory_iterator(mibFolder())) {
    if (e.path().extension() != ".my") continue;
    ++count;
    smi::DiagnosticSink diags;
    std::vector<smi::Module> modules;
    EXPECT_TRUE(smi::compileFile(e.path().string(), &modules, diags)) << smi::renderAll(diags.all());
    ASSERT_FALSE(modules.empty()) << e.path();
    // Named after the module it holds.
    EXPECT_EQ(modules[0].name + ".my", e.path().filename().string());
  }
  EXPECT_GE(count, 30u);
}

TEST_F(RealModulesTest, InstalledDatabasesHoldTheirModules) {
  struct Case {
    const char* database;
    const char* seedList;
    std::vector<const char*> names;  // objects that must resolve in it
  };
  const Case cases[] = {
      {"user.bin", "user.lst", {"sysDescr", "ifOperStatus", "ifHCInOctets", "snmpInPkts", "hrSWRunName",
                                "ipIfStatsInReceives", "tcpConnectionState", "nlmLogTime", "mteTriggerName",
                                "usmUserAuthProtocol", "memTotalReal", "entPhysicalDescr", "dot1dBaseBridgeAddress"}},
      {"rfc.bin", "rfc.lst", {"sysDescr", "ifHCInOctets", "snmpEngineID", "vacmViewTreeFamilyMask"}},
      {"private.bin", "private.lst", {"sysDescr", "memTotalReal", "laLoad", "nsExtendOutput1Line", "diskIODevice"}},
      {"windows.bin", "windows.lst", {"sysDescr", "ifOperStatus", "hrStorageSize", "hrSWRunPerfCPU"}},
  };
  MibLockGuard lock(mib_lock());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.database);
    ASSERT_TRUE(mibtest::exists(mibFolder() + c.seedList));
    ASSERT_EQ(mib_open_file((mibtest::programDir() + "/" + c.database).c_str()), 0);
    EXPECT_STREQ(mib_module_name(0), "SMI-BASE");
    EXPECT_STREQ(mib_module_name(1), "RFC1213-MIB");  // mibbin.lst starts with rfc1213.int
    for (const char* n : c.names) EXPECT_NE(mib_name_to_oid(n), nullptr) << n;
  }
  // user.lst: the everyday set first (MIB-II first of all), then what it imports.
  std::vector<std::string> user = lines(mibtest::readFile(mibFolder() + "user.lst"));
  ASSERT_GE(user.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(user.begin(), user.begin() + 3),
            (std::vector<std::string>{"RFC1213-MIB.int", "SNMPv2-MIB.int", "IF-MIB.int"}));
  for (const char* m : {"HOST-RESOURCES-MIB.int", "IP-MIB.int", "SNMP-FRAMEWORK-MIB.int", "UCD-SNMP-MIB.int",
                        "SNMPv2-SMI.int", "IANAifType-MIB.int"})
    EXPECT_NE(std::find(user.begin(), user.end(), m), user.end()) << m;
  EXPECT_TRUE(mibtest::exists(mibFolder() + "rfc1213.int"));
  mib_open_file("");
}

TEST_F(RealModulesTest, DescribeTextsFromRfcDatabase) {
  MibLockGuard lock(mib_lock());
  ASSERT_EQ(mib_open_file((mibtest::programDir() + "/rfc.bin").c_str()), 0);
  std::string text = mib_run_command_text("describe sysDescr ifOperStatus ifTable");
  mib_open_file("");
  // Line ends printed by the formats are CR LF; the stored texts keep their LF.
  EXPECT_EQ(text.rfind("-- .1.3.6.1.2.1.1.1\r\n", 0), 0u) << text;
  // SNMPv2-MIB and IF-MIB (SMIv2) replace RFC1213-MIB where both define a node.
  EXPECT_EQ(withoutCr(text), R"(-- .1.3.6.1.2.1.1.1
-- From MIB module SNMPv2-MIB
sysDescr OBJECT-TYPE
    SYNTAX  DisplayString
    ACCESS  read-only
    STATUS  current
    DESCRIPTION
	    "A textual description of the entity.  This value should
	                include the full name and version identification of
	                the system's hardware type, software operating-system,
	                and networking software."
    ::= { system 1 }

-- .1.3.6.1.2.1.2.2.1.8
-- From MIB module IF-MIB
ifOperStatus OBJECT-TYPE
    SYNTAX  INTEGER {
                up(1),
                down(2),
                testing(3),
                unknown(4),
                dormant(5),
                notPresent(6),
                lowerLayerDown(7)
            }
    ACCESS  read-only
    STATUS  current
    DESCRIPTION
	    "The current operational state of the interface.  The
	                testing(3) state indicates that no operational packets can
	                be passed.  If ifAdminStatus is down(2) then ifOperStatus
	                should be down(2).  If ifAdminStatus is changed to up(1)
	                then ifOperStatus should change to up(1) if the interface is
	                ready to transmit and receive network traffic; it should
	                change to dormant(5) if the interface is waiting for
	                external actions (such as a serial line waiting for an
	                incoming connection); it should remain in the down(2) state
	                if and only if there is a fault that prevents it from going
	                to the up(1) state; it should remain in the notPresent(6)
	                state if the interface has missing (typically, hardware)
	                components."
    ::= { ifEntry 8 }

-- .1.3.6.1.2.1.2.2
-- From MIB module IF-MIB
ifTable OBJECT-TYPE
    SYNTAX  SEQUENCE OF IfEntry
    ACCESS  not-accessible
    STATUS  current
    DESCRIPTION
	    "A list of interface entries.  The number of entries is
	                given by the value of ifNumber."
    ::= { interfaces 2 }

)");
}

// Vendor modules of other Debian packages (keepalived, squid, corosync,
// pacemaker, pcs, proftpd, kamailio), with their duplicates and odd corners:
// each compiles, and together they load over the gathered modules.
TEST_F(RealModulesTest, ModulesOfOtherPackagesCompileAndLoad) {
  fs::path debs = fs::path(mibtest::programDir()).parent_path() / "mib-cache" / "deb";
  std::vector<fs::path> sources;
  for (const char* pkg : {"keepalived", "squid-common", "corosync-notifyd", "pacemaker-common", "pcs-snmp",
                          "proftpd-mod-snmp", "kamailio-snmpstats-modules"}) {
    if (!fs::is_directory(debs / pkg)) continue;
    for (const auto& e : fs::recursive_directory_iterator(debs / pkg)) {
      if (!e.is_regular_file()) continue;
      std::string n = e.path().filename().string();
      bool mib = n.find("MIB") != std::string::npos || n == "mib.txt" || n == "KAMAILIO-TC";
      if (mib && e.path().string().find("/doc/") == std::string::npos && e.path().extension() != ".gz")
        sources.push_back(e.path());
    }
  }
  if (sources.empty()) GTEST_SKIP() << "the extra packages were not unpacked into " << debs;
  mibtest::TempFolder dir;
  for (const auto& e : fs::directory_iterator(mibFolder()))
    if (e.path().extension() == ".int") fs::copy_file(e.path(), dir.path() + e.path().filename().string());
  std::string list;
  for (const auto& src : sources) {
    SCOPED_TRACE(src.string());
    smi::DiagnosticSink diags;
    std::vector<smi::Module> modules;
    EXPECT_TRUE(smi::compileFile(src.string(), &modules, diags)) << smi::renderAll(diags.all());
    if (modules.empty()) continue;
    std::string error;
    std::string out = dir.path() + "extra-" + modules[0].name + ".int";
    ASSERT_TRUE(smi::writeIntFile(out, modules, &error)) << error;
    list += out + "\n";
  }
  mibtest::writeFile(dir.path() + "extra.lst", list);
  rivirir::LoaderResult r = rivirir::runLoader(dir.path() + "extra.lst", dir.path() + "extra.bin");
  EXPECT_EQ(r.exitCode, 0) << r.messages;
  MibLockGuard lock(mib_lock());
  ASSERT_EQ(mib_open_file((dir.path() + "extra.bin").c_str()), 0);
  for (const char* n : {"vrrpInstanceName", "cacheSysVMsize", "corosyncObjectsNodeName", "pacemakerNotificationNode", "pcmkPcs", "kamailioSrvCnfVerName", "sessionCount"})
    EXPECT_NE(mib_name_to_oid(n), nullptr) << n;
  mib_open_file("");
}

// net-snmp's view of the same MIB folder: every node snmptranslate lists has
// our descriptor at the same identifier, and sampled objects agree on
// syntax, access and status. Differences are listed here with their reason.
class NetSnmpAgreementTest : public RealModulesTest {
 protected:
  void SetUp() override {
    RealModulesTest::SetUp();
    if (HasFatalFailure()) return;
    // Built in the order a Save builds: rfc1213.int first, then the standard
    // and the enterprise modules.
    std::string list = mibFolder() + "rfc1213.int\n";
    for (const char* seed : {"rfc.lst", "private.lst"})
      for (const auto& l : lines(mibtest::readFile(mibFolder() + seed)))
        if (!l.empty()) list += mibFolder() + l + "\n";
    mibtest::writeFile(folder_.path() + "all.lst", list);
    // The list's folder decides where imports are looked for: the MIB folder.
    fs::copy_file(folder_.path() + "all.lst", mibFolder() + "agreement-test.lst", fs::copy_options::overwrite_existing);
    rivirir::LoaderResult r = rivirir::runLoader(mibFolder() + "agreement-test.lst", folder_.path() + "all.bin");
    fs::remove(mibFolder() + "agreement-test.lst");
    // Written; FIZBIN-MIB, the example module of RFC 1902 placed under a
    // parent it never defines ("xx", a number still to be assigned), is left
    // out, and only it (Modem-MIB and HPR-MIB load with the package's
    // corrections applied at set-up).
    ASSERT_LE(r.exitCode, 1) << r.messages;
    for (const auto& l : lines(r.messages)) {
      if (l.find("is left out of the database") == std::string::npos) continue;
      EXPECT_NE(l.find("'FIZBIN-MIB'"), std::string::npos) << l;
    }
    fs::create_directories(folder_.path() + "snmpconf");
  }
  mibtest::RunResult snmptranslate(std::vector<std::string> args) {
    std::vector<std::string> argv{"/usr/bin/snmptranslate", "-M", mibFolder(), "-m", "ALL"};
    argv.insert(argv.end(), args.begin(), args.end());
    return mibtest::run(argv, folder_.path(), {"SNMPCONFPATH=" + folder_.path() + "snmpconf", "MIBS=", "MIBDIRS="});
  }
  mibtest::TempFolder folder_;
};

TEST_F(NetSnmpAgreementTest, SameDescriptorsAtSameIdentifiers) {
  // Identifier -> (net-snmp's name, ours, why they differ).
  const std::multimap<std::string, std::pair<std::string, std::string>> known = {
      // RFC1158-MIB names 0.0 nullSpecific and DLSW-MIB null; SNMPv2-SMI (and
      // our base) name it zeroDotZero. One node holds one descriptor; the
      // first definition stays, net-snmp shows one of the other two.
      {"0.0", {"nullSpecific", "zeroDotZero"}},
      {"0.0", {"null", "zeroDotZero"}},
      // RFC1158-MIB (the first MIB-II) and RFC1213-MIB name these two nodes
      // differently; net-snmp shows the older name, we keep RFC1213-MIB's,
      // which comes first in the database (as rfc1213.int always does).
      {"1.3.6.1.2.1.4.21", {"ipRoutingTable", "ipRouteTable"}},
      {"1.3.6.1.2.1.11.30", {"snmpEnableAuthTraps", "snmpEnableAuthenTraps"}},
      // ISDN-MIB names this node twice (isdnMibTrapPrefix, then
      // isdnMibConformance); net-snmp shows the later name, we keep the first.
      {"1.3.6.1.2.1.10.20.2", {"isdnMibConformance", "isdnMibTrapPrefix"}},
      // KAMAILIO-MIB places two objects at one node; the same rule.
      {"1.3.6.1.4.1.34352.3.1.3.1.4.1.3.12", {"kamailioNetTcpAsyncWqBlkSize", "kamailioNetTcpAsyncWqMax"}},
      // FIZBIN-MIB (the example of RFC 1902) is placed under a parent it never
      // defines: left out of our database, at experimental.0 in net-snmp's.
      {"1.3.6.1.3.0", {"fizbin", "(absent)"}},
      // PROFTPD-MIB names a node of its own 'snmp'. net-snmp places the
      // generic traps of RFC-1215 (ENTERPRISE snmp) under the last node of
      // that name; ours are where RFC-1215 puts them, under MIB-II's snmp.
      {"1.3.6.1.4.1.17852.2.2.4.0.0", {"coldStart", "(absent)"}},
      {"1.3.6.1.4.1.17852.2.2.4.0.1", {"warmStart", "(absent)"}},
      {"1.3.6.1.4.1.17852.2.2.4.0.2", {"linkDown", "(absent)"}},
      {"1.3.6.1.4.1.17852.2.2.4.0.3", {"linkUp", "(absent)"}},
      {"1.3.6.1.4.1.17852.2.2.4.0.4", {"authenticationFailure", "(absent)"}},
      {"1.3.6.1.4.1.17852.2.2.4.0.5", {"egpNeighborLoss", "(absent)"}},
  };
  auto tz = snmptranslate({"-Tz"});
  ASSERT_EQ(tz.status, 0) << tz.err;
  MibLockGuard lock(mib_lock());
  ASSERT_EQ(mib_open_file((folder_.path() + "all.bin").c_str()), 0);
  size_t compared = 0;
  std::string differences;
  for (const auto& l : lines(tz.out)) {
    std::istringstream in(l);
    std::string name, oid;
    in >> std::quoted(name) >> std::quoted(oid);
    if (name.empty() || name.find('#') != std::string::npos) continue;  // net-snmp's invented names
    ++compared;
    MibOid query{};
    mib_oid_duplicate(&query, mib_parse_numeric_oid(oid.c_str()));
    MibRecord* r = nullptr;
    MibOid matched{};
    std::string ours = "(absent)";
    if (mib_lookup_record(&query, &r, &matched) == 0 && matched.count == query.count) ours = mib_oid_to_name(&matched, 1);
    if (r) mib_free_record(r);
    mib_oid_release(&matched);
    mib_oid_release(&query);
    auto [from, to] = known.equal_range(oid);
    if (std::any_of(from, to, [&](const auto& k) { return k.second == std::make_pair(name, ours); })) continue;
    if (ours != name) differences += oid + ": net-snmp " + name + ", ours " + ours + "\n";
  }
  mib_open_file("");
  EXPECT_EQ(differences, "");
  EXPECT_GT(compared, 900u);
}

TEST_F(NetSnmpAgreementTest, SampledObjectsAgreeOnSyntaxAccessAndStatus) {
  const char* sample[] = {"sysDescr", "sysObjectID", "sysUpTime", "sysServices", "ifIndex", "ifDescr", "ifType",
                          "ifSpeed", "ifPhysAddress", "ifAdminStatus", "ifInOctets", "ifHCInOctets", "ifAlias",
                          "ifTable", "snmpInPkts", "snmpEngineID", "snmpEngineBoots", "memTotalReal", "laLoad",
                          "dskPath", "nsExtendStatus", "ipAdEntAddr", "atPhysAddress", "vacmViewTreeFamilyMask",
                          "usmUserAuthProtocol", "snmpTargetAddrTAddress"};
  const char* access[] = {"read-only", "not-accessible", "read-write", "write-only", "read-create"};
  const char* status[] = {"current", "mandatory", "deprecated", "obsolete", "optional"};
  const char* kinds[] = {"INTEGER",   "Integer32", "OCTET STRING", "OBJECT IDENTIFIER", "BITS",  "IpAddress",
                         "NsapAddress", "Counter", "Counter32",    "Counter64",         "Gauge", "Gauge32",
                         "TimeTicks", "Opaque",    "Unsigned32",   "INTEGER",           "NULL",  "BITS",
                         "SEQUENCE",  "SEQUENCE OF"};
  // Where the two differ on purpose: object -> (net-snmp's status, ours).
  // IP-MIB (SMIv2) replaces RFC1213-MIB's ipAddrTable, whose objects it
  // deprecates; net-snmp still shows RFC1213-MIB's.
  const std::map<std::string, std::pair<std::string, std::string>> knownStatus = {
      {"ipAdEntAddr", {"mandatory", "deprecated"}},
  };
  // One snmptranslate for the whole sample: a block per object, each opened
  // by its MODULE::name line.
  std::vector<std::string> args{"-IR", "-Td"};
  args.insert(args.end(), std::begin(sample), std::end(sample));
  auto td = snmptranslate(args);
  ASSERT_EQ(td.status, 0) << td.err;
  std::vector<std::vector<std::string>> blocks;
  for (const auto& l : lines(td.out)) {
    if (!l.empty() && l.find("::") != std::string::npos && l.find(' ') == std::string::npos) blocks.emplace_back();
    if (!blocks.empty()) blocks.back().push_back(l);
  }
  ASSERT_EQ(blocks.size(), std::size(sample)) << td.out;
  MibLockGuard lock(mib_lock());
  ASSERT_EQ(mib_open_file((folder_.path() + "all.bin").c_str()), 0);
  for (size_t i = 0; i < std::size(sample); ++i) {
    const char* name = sample[i];
    SCOPED_TRACE(name);
    std::string syntax, acc, st;
    for (const auto& l : blocks[i]) {
      auto field = [&](const char* key, std::string& out) {
        std::string k = std::string("  ") + key + "\t";
        if (l.rfind(k, 0) == 0) out = l.substr(k.size());
      };
      field("SYNTAX", syntax);
      field("MAX-ACCESS", acc);
      field("STATUS", st);
    }
    MibOid query{};
    mib_oid_duplicate(&query, mib_name_to_oid(name));
    MibRecord* r = nullptr;
    MibOid matched{};
    ASSERT_EQ(mib_lookup_record(&query, &r, &matched), 0);
    // net-snmp shows the base type behind a textual convention, with its
    // range or list after it; it shows nothing for a table.
    uint32_t kind = r->kind;
    if (kind == MIB_KIND_TC) {
      MibRecord* tc = nullptr;
      ASSERT_EQ(mib_tc_lookup(r->detail, &tc), 0) << r->detail;
      kind = tc->kind;
      mib_free_record(tc);
    }
    std::string ours = kind < 20 ? kinds[kind] : "?";
    if (!syntax.empty()) { EXPECT_EQ(syntax.substr(0, ours.size()), ours) << "net-snmp: " << syntax; }
    EXPECT_EQ(acc, access[r->access]);
    auto k = knownStatus.find(name);
    if (k != knownStatus.end() && k->second == std::make_pair(st, std::string(status[r->status]))) st = status[r->status];
    EXPECT_EQ(st, status[r->status]);
    mib_free_record(r);
    mib_oid_release(&matched);
    mib_oid_release(&query);
  }
  mib_open_file("");
}

}  // namespace

namespace {

// Every variable of a whole-agent walk of the private snmpd, and how many of
// them user.bin names: a variable is named when the node its identifier
// falls under is an object that carries a value (a scalar or a column).
TEST_F(RealModulesTest, UserDatabaseNamesTheVariablesOfAWholeAgentWalk) {
  auto& agent = testsupport::SnmpdFixture::shared();
  ASSERT_TRUE(agent.running()) << agent.error();
  std::string out;
  ASSERT_EQ(testsupport::runProgram({"/usr/bin/snmpbulkwalk", "-v2c", "-c", agent.readCommunity(), "-On", "-Oq",
                                     "-Cr50", "-t", "5", agent.peer(), ".1"},
                                    &out, {"SNMPCONFPATH=/nonexistent", "MIBS=", "MIBDIRS="}),
            0);
  MibLockGuard lock(mib_lock());
  ASSERT_EQ(mib_open_file((mibtest::programDir() + "/user.bin").c_str()), 0);
  size_t total = 0, named = 0;
  std::map<std::string, size_t> unnamed;  // the first arcs of what is not named, for the message
  for (const auto& l : lines(out)) {
    if (l.empty() || l[0] != '.') continue;
    std::string oid = l.substr(0, l.find(' '));
    ++total;
    MibOid query{};
    mib_oid_duplicate(&query, mib_parse_numeric_oid(oid.c_str()));
    bool isObject = false;
    // An instance may be a node of its own (sysUpTimeInstance, sysUpTime.0):
    // then its object is the node above it.
    for (uint32_t full = query.count; !isObject && query.count + 1 >= full && query.count > 0; --query.count) {
      MibRecord* r = nullptr;
      MibOid matched{};
      isObject = mib_lookup_record(&query, &r, &matched) == 0 && r &&
                 (r->kind < MIB_KIND_SEQUENCE || r->kind == MIB_KIND_TC) && matched.count < full;
      if (r) mib_free_record(r);
      mib_oid_release(&matched);
    }
    mib_oid_release(&query);
    if (isObject) {
      ++named;
    } else {
      size_t cut = 0;
      for (int dots = 0; cut != std::string::npos && dots < 10; ++dots) cut = oid.find('.', cut + 1);
      ++unnamed[oid.substr(0, cut)];
    }
  }
  mib_open_file("");
  std::string missing;
  for (const auto& [prefix, n] : unnamed) missing += prefix + ": " + std::to_string(n) + "\n";
  ASSERT_GT(total, 1000u) << out.substr(0, 2000);
  std::printf("user.bin names %zu of %zu variables\n%s", named, total, missing.c_str());
  EXPECT_GE(named * 100, total * 99) << named << " of " << total << " named; not named, by subtree:\n" << missing;
}

}  // namespace
