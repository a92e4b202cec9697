// A minimal client process over the GUI's SNMP request layer, so that whole
// processes can be timed against net-snmp's tools.
//   snmp_bench_client walk AGENT COMMUNITY OID [DATABASE]        SnmpWalkCollect, rows on stdout
//   snmp_bench_client get AGENT COMMUNITY OID COUNT [DATABASE]   COUNT SnmpRequest gets
//   snmp_bench_client bulkwalk AGENT COMMUNITY OID [DATABASE]    a version-2c walk by getbulk
//       (CSubtreeWalk), each row made as the Browser page makes it: identifier
//       text, full name, access from the MIB record, value text; rows on stdout
// With a MIB database file, values are rendered by its syntax, as in the GUI.
// Exit status 0 when every operation gave 0.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mibdb/db/mib.h"
#include "platform/snmpmgr/snmp_mgr.h"
#include "platform/snmpmgr/snmp_util.h"
#include "snmp/render/snmp_value_text.h"
#include "snmp/request/snmp_request.h"
#include "snmp/request/subtree_walk.h"

// Walks compared with snmpwalk go as far as it does: no probe's bounds.
constexpr SnmpWalkBounds kWalkAsSnmpwalk{SIZE_MAX, SIZE_MAX, std::chrono::hours(1)};

namespace {

// One row as the Browser page's walk adds it.
void printRow(const SnmpVarBind& row) {
  char* text = nullptr;
  if (!SnmpMgrOidToStr(&row.name, &text)) std::exit(1);
  MibOid oid{row.name.idLength, row.name.ids};
  std::string fullName;
  unsigned access = 0;
  bool found = false;
  {
    MibLockGuard guard(mib_lock());
    if (const char* name = mib_oid_to_name(&oid, 0)) fullName = name;
    MibRecord* record = nullptr;
    if (mib_lookup_record(&oid, &record, nullptr) == MIB_OK && record) {
      access = record->access;
      found = true;
      mib_free_record(record);
    }
  }
  const std::string value = FormatSnmpValue(row.name, row.value);
  std::printf("%s\t%d\t%s\t%s\t%s\n", text, row.value.asnType, fullName.c_str(), value.c_str(),
              found ? std::to_string(access).c_str() : "NF");
  SnmpUtilMemFree(text);
}

int bulkWalk(const char* agent, const char* community, const char* rootText) {
  LPSNMP_MGR_SESSION session = SnmpMgrOpen(agent, community, 4000, 3);
  if (!session || !SnmpMgrSetVersion(session, SNMP_VERSION_2C)) return 1;
  AsnObjectIdentifier root{0, nullptr};
  if (!SnmpMgrStrToOid(rootText, &root)) return 1;
  int code = 1;
  {
    CSubtreeWalk walk(session, agent);
    if (walk.Start(root)) {
      const SnmpVarBind* row = nullptr;
      CSubtreeWalk::Step step;
      while ((step = walk.Next(&row)) == CSubtreeWalk::Step::Row) printRow(*row);
      code = step == CSubtreeWalk::Step::End ? 0 : 1;
    }
  }
  SnmpUtilOidFree(&root);
  return SnmpMgrClose(session) ? code : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s walk|get AGENT COMMUNITY OID [COUNT]\n", argv[0]);
    return 2;
  }
  std::string mode = argv[1];
  const char* database =
      mode == "walk" || mode == "bulkwalk" ? (argc > 5 ? argv[5] : nullptr) : (argc > 6 ? argv[6] : nullptr);
  if (database) {
    MibLockGuard guard(mib_lock());
    if (mib_open_file(database) != MIB_OK) return 2;
  }
  if (mode == "bulkwalk") return bulkWalk(argv[2], argv[3], argv[4]);
  CSNMPObject r;
  r.m_strAgent = argv[2];
  r.m_strReadCommunity = argv[3];
  r.m_strOid = argv[4];
  if (mode == "walk") {
    int code = SnmpWalkCollect(r, kWalkAsSnmpwalk);
    std::fputs(r.m_strCollected.c_str(), stdout);
    return code == 0 ? 0 : 1;
  }
  int count = argc > 5 ? std::atoi(argv[5]) : 1;
  for (int i = 0; i < count; ++i) {
    if (SnmpRequest(r, SNMP_KIND_GET) != 0) return 1;
  }
  std::printf("%s\n", r.m_strValue.c_str());
  return 0;
}
