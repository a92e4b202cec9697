#include "traps/trap_describer.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "mibdb/db/mib.h"
#include "mibdb/engine/trap_listener.h"
#include "mibdb/index/module_index.h"
#include "platform/snmpmgr/snmp_types.h"
#include "snmp/render/readable_text.h"
#include "snmp/render/snmp_value_text.h"

namespace {

const ber::Oid kSnmpTrapOid0 = {1, 3, 6, 1, 6, 3, 1, 1, 4, 1, 0};
const ber::Oid kSnmpTraps = {1, 3, 6, 1, 6, 3, 1, 1, 5};

// The database's short name of an identifier; empty when no part of it is named.
std::string nameOf(const ber::Oid& oid) {
  if (oid.empty() || oid.size() > kMibMaxSubIds) return {};
  MibOid mib{static_cast<uint32_t>(oid.size()), const_cast<uint32_t*>(oid.data())};
  MibLockGuard guard(mib_lock());
  const char* name = mib_oid_to_name(&mib, 1);
  if (!name || !*name) return {};
  // A numeric text means no sub-identifier names a node.
  if (name[0] == '.' && std::isdigit(static_cast<unsigned char>(name[1]))) return {};
  return name;
}

// The name of a notification: only when the identifier is itself a node of
// the tree (a trap below a named enterprise is not named by its parent).
std::string notificationName(const ber::Oid& oid) {
  if (oid.empty() || oid.size() > kMibMaxSubIds) return {};
  MibOid mib{static_cast<uint32_t>(oid.size()), const_cast<uint32_t*>(oid.data())};
  MibLockGuard guard(mib_lock());
  MibOid matched{};
  MibRecord* record = nullptr;
  int found = mib_lookup_record(&mib, &record, &matched);
  if (record) mib_free_record(record);
  const uint32_t matchedCount = matched.count;
  delete[] matched.ids;
  if (found != MIB_OK || matchedCount != oid.size()) return {};
  return nameOf(oid);
}

// A notification the database lacks, named from the MIB folder's index with
// its module: "linkDown (IF-MIB, not in this database)"; empty when the
// index does not hold that very node.
std::string notificationNameFromIndex(const ber::Oid& oid) {
  MibLockGuard guard(mib_lock());
  const mibindex::ModuleIndex* index = mibindex::indexOfLoadedDatabase();
  if (!index) return {};
  const mibindex::Entry* e = index->findOid(oid.data(), oid.size());
  if (!e || e->oid != oid) return {};
  return mibindex::describeMissing(*e);
}

std::string nameOrNumber(const ber::Oid& oid) {
  std::string name = nameOf(oid);
  return name.empty() ? ber::oidToText(oid) : name;
}

// The value in the session layer's form, referring to the binding's storage.
AsnAny asAny(const ber::Value& v, std::vector<uint8_t>& octets) {
  AsnAny a{};
  a.asnType = ber::valueTypeTag(v.type);
  switch (v.type) {
    case ber::ValueType::Integer: a.asnValue.number = v.integer; break;
    case ber::ValueType::Counter64: a.asnValue.counter64.QuadPart = v.counter64; break;
    case ber::ValueType::ObjectIdentifier:
      a.asnValue.object = {static_cast<uint32_t>(v.oid.size()), const_cast<uint32_t*>(v.oid.data())};
      break;
    default:
      if (ber::holdsOctets(v.type)) {
        octets = v.octets;
        a.asnValue.string = {octets.data(), static_cast<uint32_t>(octets.size()), false};
      } else if (ber::holdsUnsigned32(v.type)) {
        a.asnValue.unsigned32 = v.unsigned32;
      }
  }
  return a;
}

ReadableValue valueText(const ber::VarBind& b) {
  std::vector<uint8_t> octets;
  AsnAny any = asAny(b.value, octets);
  AsnObjectIdentifier oid{static_cast<uint32_t>(b.oid.size()), const_cast<uint32_t*>(b.oid.data())};
  return ReadableSnmpValue(oid, any);
}

// A binding's name: the short name with the instance decoded by its entry's
// INDEX where that reads differently (readable_text.h), else as named above.
std::string bindingName(const ber::Oid& oid) {
  ReadableNames names;
  if (!oid.empty() && oid.size() <= kMibMaxSubIds && ReadableInstanceNames(oid.data(), uint32_t(oid.size()), &names))
    return names.shortName;
  return nameOrNumber(oid);
}

// A variable's name in the log: from the MIB folder's index with its module
// when the database lacks its object, else as the database names it.
std::string bindingNameOrMissing(const ber::Oid& oid) {
  const mibindex::MissingObject missing = mibindex::missingObjectOf(oid.data(), oid.size());
  return missing.missing() ? missing.text() : bindingName(oid);
}

}  // namespace

ber::Oid TrapIdentifier(const ber::Message& trap) {
  if (trap.type == ber::PduType::Trap) {
    if (trap.genericTrap >= 0 && trap.genericTrap <= 5) {
      ber::Oid oid = kSnmpTraps;
      oid.push_back(static_cast<uint32_t>(trap.genericTrap + 1));
      return oid;
    }
    ber::Oid oid = trap.enterprise;
    oid.push_back(0);
    oid.push_back(static_cast<uint32_t>(trap.specificTrap));
    return oid;
  }
  for (const auto& b : trap.bindings) {
    if (b.oid == kSnmpTrapOid0 && b.value.type == ber::ValueType::ObjectIdentifier) return b.value.oid;
  }
  return {};
}

void DescribeTrap(const ber::Message& trap, CTrapRecord* record) {
  const bool v1 = trap.type == ber::PduType::Trap;
  record->kind = v1 ? "v1 Trap" : trap.type == ber::PduType::Inform ? "v2c Inform" : "v2c Trap";
  record->community = trap.community;
  const ber::Oid id = TrapIdentifier(trap);
  record->trapOid = id.empty() ? std::string() : ber::oidToText(id);
  record->trapName = id.empty() ? std::string() : notificationName(id);
  if (record->trapName.empty() && !id.empty()) record->trapName = notificationNameFromIndex(id);
  if (record->trapName.empty()) {
    // What the engine's listener prints stands in for a trap the database does not name.
    record->trapName = v1 ? zuzavi_trap_text(trap.genericTrap, trap.specificTrap)
                          : id.empty() ? "SNMP version 2 trap" : ber::oidToText(id);
  }
  const ZuzaviTrapSummary summary = zuzavi_trap_summary(trap);
  record->enterprise = summary.enterprise.empty() ? std::string() : nameOrNumber(summary.enterprise);
  record->upTime = "(" + std::to_string(summary.timeStamp) + ") " + FormatTimeTicksDuration(summary.timeStamp);
  record->bindings.clear();
  record->valueNumbers.clear();
  // A datagram holds thousands of small variables at most; those beyond what
  // a record keeps are counted, not named and rendered.
  size_t rendered = 0;
  size_t characters = 0;
  for (const auto& b : trap.bindings) {
    if (characters > CTrapRecord::kMaxKeptBindings) break;
    ReadableValue shown = valueText(b);
    auto& [name, value] = record->bindings.emplace_back(CTrapRecord::CutText(bindingNameOrMissing(b.oid)),
                                                        CTrapRecord::CutText(std::move(shown.text)));
    // Only a value shown by name has a number; the list ends at the last one.
    if (!shown.tip.empty()) {
      record->valueNumbers.resize(record->bindings.size());
      record->valueNumbers.back() = CTrapRecord::CutText(std::move(shown.tip));
    }
    characters += name.size() + value.size();
    ++rendered;
  }
  record->Bound(trap.bindings.size() - rendered);
}
