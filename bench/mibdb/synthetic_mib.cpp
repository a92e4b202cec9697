/*
 * Builds a benchmark MIB database: the fixture's nodes first, then vendor subtrees below
 * 1.3.6.1.4.1 until the writer counts at least minimumNodes. Each vendor gets its own module, an
 * identity record on its node, an Objects node and 8 groups. Each group has 3 scalars at arcs 1 to
 * 3 and a table at arc 10 whose entry holds 14 columns. Names come from fixed word lists and
 * details from a fixed-seed generator, so equal minimums give equal files.
 */
#include "synthetic_mib.h"

#include <random>
#include <stdexcept>

#include "mibdb/db/mib_writer.h"
#include "support/mib_fixture.h"

namespace {

const char* kVendors[] = {"acme", "hpnicf", "cisco", "juniper", "huawei", "zyxel", "netgear", "aruba",
                          "fortinet", "paloalto", "mikrotik", "ubnt", "dlink", "tplink", "extreme", "brocade"};
const char* kWords[] = {"Port", "Vlan", "Fan", "Power", "Temp", "Sensor", "Link", "Queue", "Policy", "Route",
                        "Peer", "Session", "Tunnel", "Radio", "Client", "Alarm", "Trap", "Config", "Stats", "Cpu"};
const char* kColumns[] = {"Index", "Name", "Descr", "Status", "Type", "Speed", "InOctets", "OutOctets",
                          "Errors", "Discards", "AdminStatus", "OperStatus", "LastChange", "Threshold",
                          "Value", "Units", "RowStatus", "Mtu", "Address", "Mask"};

// Uppercases only the first character, so "acme" becomes "Acme"; every caller here passes
// non-empty text.
std::string capital(std::string s) {
  s[0] = char(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

MibWriterRecord column(std::mt19937& rng, uint32_t module, const std::string& name) {
  static const uint32_t kinds[] = {MIB_KIND_INTEGER, MIB_KIND_TC, MIB_KIND_COUNTER32, MIB_KIND_GAUGE32,
                                   MIB_KIND_ENUM, MIB_KIND_TIMETICKS, MIB_KIND_IPADDRESS, MIB_KIND_OCTET_STRING};
  MibWriterRecord r;
  r.kind = kinds[rng() % 8];
  r.access = rng() % 3 ? MIB_ACCESS_READ_ONLY : MIB_ACCESS_READ_CREATE;
  r.status = MIB_STATUS_CURRENT;
  r.module = module;
  if (r.kind == MIB_KIND_TC) r.detail = "DisplayString";
  if (r.kind == MIB_KIND_ENUM) r.items = {{1, "enabled"}, {2, "disabled"}, {3, "unknown"}};
  std::string text = "The " + name + " of this entry. ";
  while (text.size() < 120 + rng() % 400) text += "This object is maintained by the agent and reflects the current state. ";
  r.description = text;
  if (rng() % 4 == 0) r.units = "seconds";
  return r;
}

}  // namespace

size_t writeSyntheticMib(const std::string& path, size_t minimumNodes) {
  MibDatabaseWriter w;
  addMibFixture(w);
  // Changing the seed, or the number or order of rng() calls below, changes every later record.
  std::mt19937 rng(20240601);
  auto enterprises = w.addPath({1, 3, 6, 1, 4, 1}, "enterprises");
  // The count is checked only before each vendor, so the result can pass minimumNodes by up to one
  // vendor's subtree.
  for (uint32_t v = 0; w.nodeCount() < minimumNodes; ++v) {
    // After 16 vendors the names repeat with a suffix: v = 33 gives "hpnicf2".
    std::string prefix = std::string(kVendors[v % 16]) + (v >= 16 ? std::to_string(v / 16) : "");
    uint32_t module = w.addModule(capital(prefix) + "-MIB");
    // Arcs grow by 37 per vendor (1000, 1037, ...), so no two vendors share one.
    auto vendor = w.addNode(enterprises, 1000 + v * 37, prefix);
    MibWriterRecord identity;
    identity.kind = MIB_KIND_MODULE_IDENTITY;
    identity.module = module;
    identity.description = "The MIB module of " + prefix + ".";
    w.setRecord(vendor, identity);
    auto objects = w.addNode(vendor, 1, prefix + "Objects");
    for (uint32_t g = 0; g < 8; ++g) {
      std::string group = prefix + kWords[(v + g) % 20];
      auto groupNode = w.addNode(objects, g + 1, group);
      MibWriterRecord oid;
      oid.module = module;
      w.setRecord(groupNode, oid);
      for (uint32_t s = 0; s < 3; ++s) {
        std::string name = group + kColumns[(g + s) % 20] + "Global";
        w.setRecord(w.addNode(groupNode, s + 1, name), column(rng, module, name));
      }
      auto table = w.addNode(groupNode, 10, group + "Table");
      MibWriterRecord t;
      t.kind = MIB_KIND_SEQUENCE_OF;
      t.detail = capital(group) + "Entry";
      t.module = module;
      t.access = MIB_ACCESS_NOT_ACCESSIBLE;
      w.setRecord(table, t);
      auto entry = w.addNode(table, 1, group + "Entry");
      for (uint32_t c = 0; c < 14; ++c) {
        std::string name = group + kColumns[(c + v) % 20];
        w.setRecord(w.addNode(entry, c + 1, name), column(rng, module, name));
      }
    }
  }
  std::string error;
  if (!w.writeFile(path, &error)) throw std::runtime_error(error);
  return w.nodeCount();
}
