/*
 * Maps the MIB database's kind of a variable to the BER value type its values carry. Each lookup
 * takes the identifier's record. When its kind is a textual convention, it looks up the convention
 * named in the record's detail and uses that record's kind instead; RecordHolder frees both
 * records on every return. zuzavi_type_check compares the result with a varbind's value type,
 * giving a code that zuzavi_type_check_text words. zuzavi_type_from_mib picks the type for a value
 * to be set and warns when it cannot.
 */
#include "mibdb/engine/mib_types.h"

#include "mibdb/db/mib.h"
#include "mibdb/interp/zuzavi_messages.h"

namespace {

using ber::ValueType;

// Owns a record read from the database.
struct RecordHolder {
  MibRecord* record = nullptr;
  ~RecordHolder() {
    if (record) mib_free_record(record);
  }
};

}  // namespace

const char* zuzavi_type_check_text(int result) {
  switch (result) {
    // A match has no message and gives the empty string.
    case kTypeMatch: return "";
    case kTypeMismatch: return "variable type doesn't match MIB database type";
    case kTypeNotInMib: return "not in MIB database";
    case kTypeTcNotInMib: return "textual convention not in MIB database";
    case kTypeNotVariable: return "not a variable, is a trap or module oid";
    default: return "internal error checking variable type";
  }
}

// Writes *type when the kind carries a value, otherwise *result with the reason. Aggregates and
// plain identifier values count as not in the database, and module identities and notifications as
// not variables. Any other kind counts as an internal error, including a convention whose own kind
// is another convention.
bool zuzavi_expected_type_of_kind(unsigned kind, ValueType* type, int* result) {
  switch (kind) {
    case MIB_KIND_INTEGER:
    case MIB_KIND_INTEGER32:
    case MIB_KIND_ENUM: *type = ValueType::Integer; return true;
    case MIB_KIND_OCTET_STRING: *type = ValueType::OctetString; return true;
    case MIB_KIND_OBJECT_IDENTIFIER: *type = ValueType::ObjectIdentifier; return true;
    case MIB_KIND_BIT_STRING:
    case MIB_KIND_BITS: *type = ValueType::BitString; return true;
    case MIB_KIND_IPADDRESS: *type = ValueType::IpAddress; return true;
    case MIB_KIND_NSAPADDRESS: *type = ValueType::NsapAddress; return true;
    case MIB_KIND_COUNTER:
    case MIB_KIND_COUNTER32: *type = ValueType::Counter; return true;
    case MIB_KIND_COUNTER64: *type = ValueType::Counter64; return true;
    case MIB_KIND_GAUGE:
    case MIB_KIND_GAUGE32: *type = ValueType::Gauge; return true;
    case MIB_KIND_TIMETICKS: *type = ValueType::TimeTicks; return true;
    case MIB_KIND_OPAQUE: *type = ValueType::Opaque; return true;
    case MIB_KIND_UINTEGER32: *type = ValueType::UInteger32; return true;
    case MIB_KIND_NULL: *type = ValueType::Null; return true;
    case MIB_KIND_SEQUENCE:
    case MIB_KIND_SEQUENCE_OF:
    case MIB_KIND_OID_VALUE: *result = kTypeNotInMib; return false;
    case MIB_KIND_MODULE_IDENTITY:
    case MIB_KIND_NOTIFICATION: *result = kTypeNotVariable; return false;
    default: *result = kTypeInternalError; return false;
  }
}

int zuzavi_type_check(const ber::VarBind& binding) {
  MibOid oid = MibOidView(binding.oid);
  RecordHolder rec;
  if (mib_lookup_record(&oid, &rec.record, nullptr) != MIB_OK || !rec.record) return kTypeNotInMib;
  unsigned kind = rec.record->kind;
  RecordHolder tc;
  // Resolution goes one step only: the convention record's kind is used as it stands.
  if (kind == MIB_KIND_TC) {
    if (!rec.record->detail || mib_tc_lookup(rec.record->detail, &tc.record) != MIB_OK || !tc.record)
      return kTypeTcNotInMib;
    kind = tc.record->kind;
  }
  ValueType expected;
  // Stays kTypeInternalError unless the mapping writes a reason.
  int result = kTypeInternalError;
  if (!zuzavi_expected_type_of_kind(kind, &expected, &result)) return result;
  // For example, a Counter32 object whose varbind holds a Gauge value gives kTypeMismatch.
  return expected == binding.value.type ? kTypeMatch : kTypeMismatch;
}

bool zuzavi_type_from_mib(const ber::Oid& id, const std::string& argText, ValueType* type) {
  MibOid oid = MibOidView(id);
  RecordHolder rec;
  if (mib_lookup_record(&oid, &rec.record, nullptr) != MIB_OK || !rec.record) {
    zuzavi_warning(ZUZAVI_W_SYNTAX, "Cannot find type for variable '%s' in MIB database.", argText.c_str());
    return false;
  }
  unsigned kind = rec.record->kind;
  RecordHolder tc;
  if (kind == MIB_KIND_TC) {
    const char* tcName = rec.record->detail ? rec.record->detail : "";
    if (mib_tc_lookup(tcName, &tc.record) != MIB_OK || !tc.record) {
      zuzavi_warning(ZUZAVI_W_SYNTAX, "Textual convention '%s' for variable '%s' not in MIB database.", tcName,
                     argText.c_str());
      return false;
    }
    kind = tc.record->kind;
  }
  // This set is narrower than zuzavi_expected_type_of_kind. The Counter32, Gauge32, Counter64,
  // Opaque, Null and BIT STRING kinds fall to the default and are refused with a warning.
  switch (kind) {
    case MIB_KIND_INTEGER:
    case MIB_KIND_INTEGER32:
    case MIB_KIND_ENUM: *type = ValueType::Integer; return true;
    case MIB_KIND_OCTET_STRING: *type = ValueType::OctetString; return true;
    case MIB_KIND_OBJECT_IDENTIFIER: *type = ValueType::ObjectIdentifier; return true;
    case MIB_KIND_IPADDRESS: *type = ValueType::IpAddress; return true;
    case MIB_KIND_NSAPADDRESS: *type = ValueType::NsapAddress; return true;
    case MIB_KIND_COUNTER: *type = ValueType::Counter; return true;
    case MIB_KIND_GAUGE: *type = ValueType::Gauge; return true;
    case MIB_KIND_TIMETICKS: *type = ValueType::TimeTicks; return true;
    case MIB_KIND_UINTEGER32: *type = ValueType::UInteger32; return true;
    case MIB_KIND_BITS: *type = ValueType::BitString; return true;
    default: zuzavi_warning(ZUZAVI_W_SYNTAX, "Cannot set a variable of this type."); return false;
  }
}
