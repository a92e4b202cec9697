// Identifiers and enumerated values as net-snmp's tools print them with -OS,
// for the readable output of the program and of zuzavi:
//
//   SNMPv2-MIB::sysORID.1
//   SNMP-VIEW-BASED-ACM-MIB::vacmViewTreeFamilyStatus."_all_".1.0
//   SNMP-VIEW-BASED-ACM-MIB::vacmAccessContextMatch."grpcomm1"."".0.noAuthNoPriv
//   RFC1213-MIB::udpLocalPort.127.0.0.1.161
//   active(1)
//
// The module is the one whose definition the database keeps for the node.
// The instance of a column is decoded by its entry's INDEX from the
// definitions file (table_index.h): strings quoted, addresses dotted,
// enumerated integers by label, IMPLIED honoured, object identifiers as
// their sub-identifiers; without the file, or when the sub-identifiers do not
// fit the INDEX, the instance stays numeric. Every call takes the MIB
// library's lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "mibdb/tables/table_index.h"

// The readable name of an identifier; the numeric text (".1.3.6.1.99") when
// no node of the database lies on it.
std::string ReadableOidText(const uint32_t* ids, size_t count);

// The pieces ReadableOidText joins, for names written in other styles:
//   module    "SNMP-VIEW-BASED-ACM-MIB" (empty when the database names none)
//   name      "vacmViewTreeFamilyStatus": the deepest node on the identifier
//             (empty when there is none)
//   nodeCount the sub-identifiers of that node
//   instance  ".\"_all_\".1.1": what follows the node, decoded by the
//             entry's INDEX when the node is a column and the sub-identifiers
//             fit it, else in decimal; empty for the node itself
//   decoded   whether the INDEX decoded it
struct ReadableOidParts {
  std::string module;
  std::string name;
  size_t nodeCount = 0;
  std::string instance;
  bool decoded = false;
};
ReadableOidParts ReadableOidSplit(const uint32_t* ids, size_t count);

// "label(n)" for an integer value of the object (instance part ignored)
// whose syntax, itself or through its textual conventions, enumerates n;
// empty otherwise.
std::string ReadableEnumText(const uint32_t* ids, size_t count, int64_t value);
// The label alone ("active"); empty when none.
std::string ReadableEnumLabel(const uint32_t* ids, size_t count, int64_t value);

// For many instances of one object (a walk's rows), the facts above read
// once:
// The enumeration ReadableEnumLabel reads a value by (the object's own, or
// its textual convention's), in the database's order; empty when none.
using ReadableLabels = std::vector<std::pair<int64_t, std::string>>;
ReadableLabels ReadableEnumLabels(const uint32_t* ids, size_t count);
// ReadableEnumLabel's label of value in such a list.
std::string ReadableLabelOf(const ReadableLabels& labels, int64_t value);
// The INDEX that ReadableOidSplit decodes the instances below the node of
// nodeIds by: its entry's, from the definitions file. False when the node
// is no column of an entry whose INDEX is known (or has no name).
bool ReadableColumnIndex(const uint32_t* nodeIds, size_t count, std::vector<CTableIndexPart>* index);
// ReadableOidSplit's instance for the sub-identifiers below such a column
// (".\"_all_\".1.1"); false, *instance untouched, when they do not fit it.
bool ReadableInstanceText(const std::vector<CTableIndexPart>& index, const uint32_t* ids, size_t count,
                          std::string* instance);
