/*
 * Implements the helpers of the value model on the C heap, so every block they hand out is
 * released with SnmpUtilMemFree. The copy helpers build owned duplicates through SnmpUtilMemAlloc,
 * and the release helpers free only what a value owns and then reset it to empty. The print
 * routine renders one value as a single text line.
 */
#include "platform/snmpmgr/snmp_util.h"

#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <limits>

// A zero-byte request is raised to one byte, so a successful allocation is never null and copying
// an empty identifier does not look like a failure.
void* SnmpUtilMemAlloc(size_t bytes) { return std::calloc(1, bytes == 0 ? 1 : bytes); }

void* SnmpUtilMemReAlloc(void* block, size_t bytes) { return std::realloc(block, bytes == 0 ? 1 : bytes); }

void SnmpUtilMemFree(void* block) { std::free(block); }

namespace {

// With count 0 the block is the one-byte allocation and nothing is copied.
uint32_t* duplicateIds(const uint32_t* ids, uint32_t count) {
  auto* copy = static_cast<uint32_t*>(SnmpUtilMemAlloc(sizeof(uint32_t) * count));
  if (copy && count) std::memcpy(copy, ids, sizeof(uint32_t) * count);
  return copy;
}

// The type bytes whose value lives in the octet-string member of the union, and so may own a byte
// block.
bool ownsStream(uint8_t type) {
  switch (type) {
    case ASN_OCTETSTRING: case ASN_BITS: case ASN_SEQUENCE: case ASN_IPADDRESS: case ASN_OPAQUE:
    case ASN_NSAPADDRESS:
      return true;
    default:
      return false;
  }
}

}  // namespace

int SnmpUtilOidCpy(AsnObjectIdentifier* target, const AsnObjectIdentifier* source) {
  if (!target || !source) return 0;
  // The target is emptied first, so on failure it holds no pointer at all, not even one copied
  // from the source.
  target->ids = nullptr;
  target->idLength = 0;
  uint32_t* ids = duplicateIds(source->ids, source->idLength);
  if (!ids) return 0;
  target->ids = ids;
  target->idLength = source->idLength;
  return 1;
}

int SnmpUtilOidAppend(AsnObjectIdentifier* target, const AsnObjectIdentifier* suffix) {
  if (!target || !suffix) return 0;
  if (suffix->idLength == 0) return 1;
  // The sum is taken in 64 bits and capped so the byte size below cannot overflow; e.g. 3 ids plus
  // 2 ids gives 5, reallocated to 20 bytes. When the reallocation fails the old block is kept and
  // target is unchanged.
  uint64_t total = uint64_t{target->idLength} + suffix->idLength;
  if (total > std::numeric_limits<uint32_t>::max() / sizeof(uint32_t)) return 0;
  auto* ids = static_cast<uint32_t*>(SnmpUtilMemReAlloc(target->ids, sizeof(uint32_t) * total));
  if (!ids) return 0;
  std::memcpy(ids + target->idLength, suffix->ids, sizeof(uint32_t) * suffix->idLength);
  target->ids = ids;
  target->idLength = static_cast<uint32_t>(total);
  return 1;
}

void SnmpUtilOidFree(AsnObjectIdentifier* oid) {
  if (!oid) return;
  SnmpUtilMemFree(oid->ids);
  oid->ids = nullptr;
  oid->idLength = 0;
}

int SnmpUtilOidNCmp(const AsnObjectIdentifier* a, const AsnObjectIdentifier* b, uint32_t count) {
  uint32_t la = a->idLength < count ? a->idLength : count;
  uint32_t lb = b->idLength < count ? b->idLength : count;
  uint32_t common = la < lb ? la : lb;
  for (uint32_t i = 0; i < common; ++i) {
    if (a->ids[i] != b->ids[i]) return a->ids[i] < b->ids[i] ? -1 : 1;
  }
  if (la == lb) return 0;
  return la < lb ? -1 : 1;
}

int SnmpUtilOidCmp(const AsnObjectIdentifier* a, const AsnObjectIdentifier* b) {
  return SnmpUtilOidNCmp(a, b, std::numeric_limits<uint32_t>::max());
}

int SnmpUtilAsnAnyCpy(AsnAny* target, const AsnAny* source) {
  if (!target || !source) return 0;
  *target = *source;
  if (source->asnType == ASN_OBJECTIDENTIFIER) {
    return SnmpUtilOidCpy(&target->asnValue.object, &source->asnValue.object);
  }
  if (ownsStream(source->asnType)) {
    const AsnOctetString& s = source->asnValue.string;
    AsnOctetString& t = target->asnValue.string;
    // The copy always owns its bytes, even when the source's were borrowed (dynamic false).
    t.stream = static_cast<uint8_t*>(SnmpUtilMemAlloc(s.length));
    t.dynamic = true;
    // On failure the target becomes a NULL value with no stream, so a later SnmpUtilAsnAnyFree
    // frees nothing.
    if (!t.stream) {
      t.length = 0;
      target->asnType = ASN_NULL;
      return 0;
    }
    if (s.length) std::memcpy(t.stream, s.stream, s.length);
  }
  return 1;
}

void SnmpUtilAsnAnyFree(AsnAny* value) {
  if (!value) return;
  if (value->asnType == ASN_OBJECTIDENTIFIER) {
    SnmpUtilOidFree(&value->asnValue.object);
  } else if (ownsStream(value->asnType) && value->asnValue.string.dynamic) {
    SnmpUtilMemFree(value->asnValue.string.stream);
  }
  // Clearing the union leaves no pointer behind, so freeing the same value a second time frees
  // nothing.
  std::memset(&value->asnValue, 0, sizeof value->asnValue);
  value->asnType = ASN_NULL;
}

int SnmpUtilVarBindCpy(SnmpVarBind* target, const SnmpVarBind* source) {
  if (!target || !source) return 0;
  if (!SnmpUtilOidCpy(&target->name, &source->name)) return 0;
  if (!SnmpUtilAsnAnyCpy(&target->value, &source->value)) {
    SnmpUtilOidFree(&target->name);
    return 0;
  }
  return 1;
}

void SnmpUtilVarBindFree(SnmpVarBind* binding) {
  if (!binding) return;
  SnmpUtilOidFree(&binding->name);
  SnmpUtilAsnAnyFree(&binding->value);
}

int SnmpUtilVarBindListCpy(SnmpVarBindList* target, const SnmpVarBindList* source) {
  if (!target || !source) return 0;
  target->list = nullptr;
  target->len = 0;
  if (source->len == 0) return 1;
  auto* list = static_cast<SnmpVarBind*>(SnmpUtilMemAlloc(sizeof(SnmpVarBind) * source->len));
  if (!list) return 0;
  target->list = list;
  // len counts only fully copied bindings, so on failure SnmpUtilVarBindListFree releases just
  // those and the array; the failing binding has already released its own name.
  for (uint32_t i = 0; i < source->len; ++i) {
    if (!SnmpUtilVarBindCpy(&list[i], &source->list[i])) {
      SnmpUtilVarBindListFree(target);
      return 0;
    }
    target->len = i + 1;
  }
  return 1;
}

void SnmpUtilVarBindListFree(SnmpVarBindList* list) {
  if (!list) return;
  for (uint32_t i = 0; i < list->len; ++i) SnmpUtilVarBindFree(&list->list[i]);
  SnmpUtilMemFree(list->list);
  list->list = nullptr;
  list->len = 0;
}

void SnmpUtilPrintAsnAnyTo(std::FILE* out, const AsnAny* value) {
  if (!value) return;
  const AsnAny& v = *value;
  switch (v.asnType) {
    case ASN_INTEGER: std::fprintf(out, "Integer32 %" PRId32 "\n", v.asnValue.number); break;
    case ASN_UNSIGNED32: std::fprintf(out, "Unsigned32 %" PRIu32 "\n", v.asnValue.unsigned32); break;
    case ASN_COUNTER32: std::fprintf(out, "Counter32 %" PRIu32 "\n", v.asnValue.counter); break;
    case ASN_GAUGE32: std::fprintf(out, "Gauge32 %" PRIu32 "\n", v.asnValue.gauge); break;
    case ASN_TIMETICKS: std::fprintf(out, "TimeTicks %" PRIu32 "\n", v.asnValue.ticks); break;
    case ASN_COUNTER64: std::fprintf(out, "Counter64 %" PRIu64 "\n", v.asnValue.counter64.QuadPart); break;
    case ASN_OCTETSTRING: case ASN_BITS: case ASN_SEQUENCE: case ASN_OPAQUE: case ASN_NSAPADDRESS: {
      std::fprintf(out, "String ");
      for (uint32_t i = 0; i < v.asnValue.string.length; ++i) {
        uint8_t c = v.asnValue.string.stream[i];
        // Bytes outside printable ASCII (0x20 to 0x7e) print as '.', keeping the value on one
        // line.
        std::fputc(c >= 0x20 && c < 0x7f ? c : '.', out);
      }
      std::fputc('\n', out);
      break;
    }
    case ASN_IPADDRESS: {
      std::fprintf(out, "IpAddress ");
      for (uint32_t i = 0; i < v.asnValue.address.length; ++i) {
        // Each byte prints as a decimal with dots between, e.g. bytes 10, 0, 0, 1 as 10.0.0.1.
        std::fprintf(out, i ? ".%u" : "%u", v.asnValue.address.stream[i]);
      }
      std::fputc('\n', out);
      break;
    }
    case ASN_OBJECTIDENTIFIER: {
      std::fprintf(out, "ObjectID ");
      for (uint32_t i = 0; i < v.asnValue.object.idLength; ++i) {
        std::fprintf(out, i ? ".%" PRIu32 : "%" PRIu32, v.asnValue.object.ids[i]);
      }
      std::fputc('\n', out);
      break;
    }
    case ASN_NULL: std::fprintf(out, "Null value\n"); break;
    default: std::fprintf(out, "Invalid Type\n"); break;
  }
}

void SnmpUtilPrintAsnAny(const AsnAny* value) { SnmpUtilPrintAsnAnyTo(stdout, value); }
