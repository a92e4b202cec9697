// A minimal client process over the GUI's SNMP request layer, so that whole
// processes can be timed against net-snmp's tools.
//   snmp_bench_client walk AGENT COMMUNITY OID [DATABASE]        SnmpWalkCollect, rows on stdout
//   snmp_bench_client get AGENT COMMUNITY OID COUNT [DATABASE]   COUNT SnmpRequest gets
// With a MIB database file, values are rendered by its syntax, as in the GUI.
// Exit status 0 when every operation gave 0.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mibdb/db/mib.h"
#include "snmp/request/snmp_request.h"

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s walk|get AGENT COMMUNITY OID [COUNT]\n", argv[0]);
    return 2;
  }
  std::string mode = argv[1];
  const char* database = mode == "walk" ? (argc > 5 ? argv[5] : nullptr) : (argc > 6 ? argv[6] : nullptr);
  if (database) {
    MibLockGuard guard(mib_lock());
    if (mib_open_file(database) != MIB_OK) return 2;
  }
  CSNMPObject r;
  r.m_strAgent = argv[2];
  r.m_strReadCommunity = argv[3];
  r.m_strOid = argv[4];
  if (mode == "walk") {
    int code = SnmpWalkCollect(r);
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
