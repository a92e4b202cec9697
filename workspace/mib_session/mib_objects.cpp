/*
 * Answers two questions about the loaded database: the dotted identifier of a node, built by
 * climbing parent links, and whether a named object's record has one of the integer or counter
 * kinds that can be graphed.
 */
#include "workspace/mib_session/mib_objects.h"

#include "mibdb/db/mib.h"

std::string NodeOidText(const MibNode* node) {
  std::string text;
  // Each node's arc is prepended while it has a parent, so the root adds nothing; for example, arc
  // 1 under arc 3 under the root gives ".3.1".
  for (; node && node->parent; node = node->parent) text = "." + std::to_string(node->arc) + text;
  return text;
}

bool IsGraphableObject(const std::string& oidText, int* kind) {
  if (kind) *kind = -1;
  if (oidText.empty()) return false;
  MibLockGuard lock(mib_lock());
  const MibOid* oid = mib_name_to_oid(oidText.c_str());
  if (!oid) return false;
  MibRecord* record = nullptr;
  if (mib_lookup_record(oid, &record, nullptr) != MIB_OK || !record) return false;
  const uint32_t recordKind = record->kind;
  // The kind is copied out before the record is freed, so the switch reads no freed memory.
  mib_free_record(record);
  switch (recordKind) {
    case MIB_KIND_INTEGER:
    case MIB_KIND_INTEGER32:
    case MIB_KIND_COUNTER:
    case MIB_KIND_COUNTER32:
    case MIB_KIND_COUNTER64:
    case MIB_KIND_UINTEGER32:
      if (kind) *kind = static_cast<int>(recordKind);
      return true;
    default:
      return false;
  }
}

bool IsCounterKind(int kind) {
  return kind == MIB_KIND_COUNTER || kind == MIB_KIND_COUNTER32 || kind == MIB_KIND_COUNTER64;
}
