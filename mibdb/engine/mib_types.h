// What the MIB database says about the type of a variable: the type check
// of received values and the type of a set without a named type.
#pragma once

#include <string>

#include "mibdb/ber/snmp_value.h"
#include "mibdb/db/mib.h"

// The database's view of an identifier held by the codec (no copy).
inline MibOid MibOidView(const ber::Oid& oid) {
  return MibOid{static_cast<uint32_t>(oid.size()), const_cast<uint32_t*>(oid.data())};
}

// Results of the type check.
enum ZuzaviTypeCheck : int {
  kTypeMatch = 0,
  kTypeMismatch = 1,       // "variable type doesn't match MIB database type"
  kTypeNotInMib = 2,       // "not in MIB database"
  kTypeTcNotInMib = 3,     // "textual convention not in MIB database"
  kTypeNotVariable = 4,    // "not a variable, is a trap or module oid"
  kTypeInternalError = 5,  // "internal error checking variable type"
};

const char* zuzavi_type_check_text(int result);

// The value type that a record kind stands for in the type check; false
// with *result set for kinds that are not variables.
bool zuzavi_expected_type_of_kind(unsigned kind, ber::ValueType* type, int* result);

// Checks the type of a received binding against its MIB record (a textual
// convention is resolved once).
int zuzavi_type_check(const ber::VarBind& binding);

// The type to send for a set of the identifier, from its MIB record; false
// after warning 6 (argText names the variable in the warnings).
bool zuzavi_type_from_mib(const ber::Oid& oid, const std::string& argText, ber::ValueType* type);
