/*
 * Builds the test MIB database through MibDatabaseWriter: modules first, then textual conventions,
 * then the tree of nodes with a record set on most of them. Small helpers fill MibWriterRecord
 * defaults, so each variable needs only its kind, access, module index and description.
 * writeMibFixture runs the same builder on a fresh writer and writes the result to a file, turning
 * a write failure into an exception.
 */
#include "support/mib_fixture.h"

#include <stdexcept>

#include "mibdb/db/mib_writer.h"

namespace {

// Every record made here is marked mandatory, with its remaining fields as a default
// MibWriterRecord has them; callers change fields afterwards where a variable differs.
MibWriterRecord object(uint32_t kind, uint32_t access, uint32_t module, const std::string& description) {
  MibWriterRecord r;
  r.kind = kind;
  r.access = access;
  r.status = MIB_STATUS_MANDATORY;
  r.module = module;
  r.description = description;
  return r;
}

MibWriterRecord viaConvention(const std::string& tc, uint32_t access, const std::string& description) {
  // The convention's name goes in detail (DisplayString or PhysAddress below). Module 1 is
  // RFC1213-MIB by the order of the addModule calls.
  MibWriterRecord r = object(MIB_KIND_TC, access, 1, description);
  r.detail = tc;
  return r;
}

MibWriterRecord enumeration(std::vector<MibWriterItem> items, uint32_t access, const std::string& description) {
  // Items pair a value with its label, as in {1, "up"}; the values need not be consecutive, and
  // ifType uses 1, 6 and 24.
  MibWriterRecord r = object(MIB_KIND_ENUM, access, 1, description);
  r.items = std::move(items);
  return r;
}

// A group carries only a kind and a module; its access, status and description stay at the
// record's defaults.
MibWriterRecord group(uint32_t module) {
  MibWriterRecord r;
  r.kind = MIB_KIND_OID_VALUE;
  r.module = module;
  return r;
}

}  // namespace

void addMibFixture(MibDatabaseWriter& w) {
  // Added in this order, the modules take indexes 0, 1 and 2, the numbers the records' module
  // fields use.
  w.addModule("SNMPv2-SMI");
  w.addModule("RFC1213-MIB");
  w.addModule("OIDSCOPE-TEST-MIB");

  MibWriterRecord display;
  display.kind = MIB_KIND_OCTET_STRING;
  display.status = MIB_STATUS_CURRENT;
  display.module = 1;
  display.units = "255a";
  display.description = "Represents textual information taken from the NVT ASCII character set.";
  // phys starts as a copy of display, so it keeps the OCTET STRING kind, current status and module
  // 1, and changes only its hint and description.
  MibWriterRecord phys = display;
  phys.units = "1x:";
  phys.description = "Represents media- or physical-level addresses.";
  MibWriterRecord truth;
  truth.kind = MIB_KIND_ENUM;
  truth.module = 2;
  truth.items = {{1, "true"}, {2, "false"}};
  truth.description = "Represents a boolean value.";
  // Added out of name order: the writer sorts the table.
  w.addTextualConvention("TruthValue", truth);
  w.addTextualConvention("DisplayString", display);
  w.addTextualConvention("PhysAddress", phys);

  // Nodes are added parent first, each with its parent's handle and its own arc. The handle
  // addNode returns is what later children and setRecord use.
  w.addNode(w.root(), 0, "ccitt");
  auto iso = w.addNode(w.root(), 1, "iso");
  w.addNode(w.root(), 2, "joint-iso-ccitt");
  auto org = w.addNode(iso, 3, "org");
  auto dod = w.addNode(org, 6, "dod");
  auto internet = w.addNode(dod, 1, "internet");
  w.addNode(internet, 1, "directory");
  auto mgmt = w.addNode(internet, 2, "mgmt");
  w.addNode(internet, 3, "experimental");
  auto priv = w.addNode(internet, 4, "private");
  auto enterprises = w.addNode(priv, 1, "enterprises");
  // Each node on the path down to mib-2 and enterprises gets a group record in module 0,
  // SNMPv2-SMI; directory, experimental, ccitt and joint-iso-ccitt get none.
  for (auto n : {iso, org, dod, internet, mgmt, priv, enterprises}) w.setRecord(n, group(0));

  auto mib2 = w.addNode(mgmt, 1, "mib-2");
  w.setRecord(mib2, group(1));
  auto system = w.addNode(mib2, 1, "system");
  w.setRecord(system, group(1));
  const uint32_t RO = MIB_ACCESS_READ_ONLY, RW = MIB_ACCESS_READ_WRITE, NA = MIB_ACCESS_NOT_ACCESSIBLE;
  w.setRecord(w.addNode(system, 1, "sysDescr"),
              viaConvention("DisplayString", RO, "A textual description of the entity."));
  w.setRecord(w.addNode(system, 2, "sysObjectID"),
              object(MIB_KIND_OBJECT_IDENTIFIER, RO, 1, "The vendor's authoritative identification."));
  w.setRecord(w.addNode(system, 3, "sysUpTime"),
              object(MIB_KIND_TIMETICKS, RO, 1, "The time since the network management portion was last re-initialized."));
  w.setRecord(w.addNode(system, 4, "sysContact"),
              viaConvention("DisplayString", RW, "The contact person for this managed node."));
  w.setRecord(w.addNode(system, 5, "sysName"),
              viaConvention("DisplayString", RW, "An administratively-assigned name for this managed node."));
  w.setRecord(w.addNode(system, 6, "sysLocation"),
              viaConvention("DisplayString", RW, "The physical location of this node."));
  w.setRecord(w.addNode(system, 7, "sysServices"),
              object(MIB_KIND_INTEGER, RO, 1, "A value which indicates the set of services that this entity primarily offers."));

  auto interfaces = w.addNode(mib2, 2, "interfaces");
  w.setRecord(interfaces, group(1));
  w.setRecord(w.addNode(interfaces, 1, "ifNumber"),
              object(MIB_KIND_INTEGER, RO, 1, "The number of network interfaces."));
  auto ifTable = w.addNode(interfaces, 2, "ifTable");
  // The table record names its row type IfEntry in detail. Table and row are both not accessible;
  // only their columns carry read-only or read-write access.
  MibWriterRecord table = object(MIB_KIND_SEQUENCE_OF, NA, 1, "A list of interface entries.");
  table.detail = "IfEntry";
  w.setRecord(ifTable, table);
  auto ifEntry = w.addNode(ifTable, 1, "ifEntry");
  MibWriterRecord entry = object(MIB_KIND_SEQUENCE, NA, 1, "An interface entry.");
  entry.reference = "RFC 1213";
  w.setRecord(ifEntry, entry);

  // Adds a column under ifEntry at the given arc and sets its record in one step.
  auto col = [&](uint32_t arc, const char* name, MibWriterRecord r) { w.setRecord(w.addNode(ifEntry, arc, name), r); };
  col(1, "ifIndex", object(MIB_KIND_INTEGER, RO, 1, "A unique value for each interface."));
  col(2, "ifDescr", viaConvention("DisplayString", RO, "A textual string containing information about the interface."));
  col(3, "ifType", enumeration({{1, "other"}, {6, "ethernetCsmacd"}, {24, "softwareLoopback"}}, RO,
                               "The type of interface."));
  col(4, "ifMtu", object(MIB_KIND_INTEGER, RO, 1, "The size of the largest datagram."));
  MibWriterRecord speed = object(MIB_KIND_GAUGE, RO, 1, "An estimate of the interface's current bandwidth.");
  speed.units = "bits per second";
  col(5, "ifSpeed", speed);
  col(6, "ifPhysAddress", viaConvention("PhysAddress", RO, "The interface's address at the protocol layer."));
  col(7, "ifAdminStatus", enumeration({{1, "up"}, {2, "down"}, {3, "testing"}}, RW, "The desired state of the interface."));
  col(8, "ifOperStatus", enumeration({{1, "up"}, {2, "down"}, {3, "testing"}}, RO, "The current operational state of the interface."));
  col(9, "ifLastChange", object(MIB_KIND_TIMETICKS, RO, 1, "The value of sysUpTime at the last state change."));
  const char* counters[] = {"ifInOctets", "ifInUcastPkts", "ifInNUcastPkts", "ifInDiscards", "ifInErrors",
                            "ifInUnknownProtos", "ifOutOctets", "ifOutUcastPkts", "ifOutNUcastPkts",
                            "ifOutDiscards", "ifOutErrors"};
  // The eleven counters take arcs 10 to 20 in list order. ifInOctets (i 0) and ifOutOctets (i 6)
  // have units of octets.
  for (uint32_t i = 0; i < 11; ++i) {
    MibWriterRecord c = object(MIB_KIND_COUNTER, RO, 1, std::string("The total number counted by ") + counters[i] + ".");
    if (i == 0 || i == 6) c.units = "octets";
    col(10 + i, counters[i], c);
  }
  col(21, "ifOutQLen", object(MIB_KIND_GAUGE, RO, 1, "The length of the output packet queue."));
  col(22, "ifSpecific", object(MIB_KIND_OBJECT_IDENTIFIER, RO, 1, "A reference to MIB definitions specific to the media."));

  // The test enterprise sits under enterprises, with its records in module 2, OIDSCOPE-TEST-MIB.
  auto lab = w.addNode(enterprises, 99998, "oidscopeTest");
  MibWriterRecord identity = group(2);
  // Starts from a group record for module 2, then becomes the module identity with current status.
  identity.kind = MIB_KIND_MODULE_IDENTITY;
  identity.status = MIB_STATUS_CURRENT;
  identity.description = "Objects of the test enterprise.";
  w.setRecord(lab, identity);
  auto objects = w.addNode(lab, 1, "testObjects");
  w.setRecord(objects, group(2));
  MibWriterRecord flag = object(MIB_KIND_TC, RW, 2, "A flag.");
  flag.status = MIB_STATUS_CURRENT;
  flag.detail = "TruthValue";
  w.setRecord(w.addNode(objects, 1, "testFlag"), flag);
  // Read-create access, unlike every other record here, which is read-only, read-write or not
  // accessible.
  MibWriterRecord label = object(MIB_KIND_TC, MIB_ACCESS_READ_CREATE, 2, "A label.");
  label.status = MIB_STATUS_CURRENT;
  label.detail = "DisplayString";
  label.reference = "Oidscope test enterprise";
  w.setRecord(w.addNode(objects, 2, "testLabel"), label);
}

std::string writeMibFixture(const std::string& dir) {
  MibDatabaseWriter w;
  addMibFixture(w);
  std::string path = dir + "/mib2.bin";
  std::string error;
  // The exception text carries the writer's own error message.
  if (!w.writeFile(path, &error)) throw std::runtime_error("cannot write MIB fixture: " + error);
  return path;
}
