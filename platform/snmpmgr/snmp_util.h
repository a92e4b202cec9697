// The SNMP utility helpers: memory of the value model, identifier copy,
// compare and release, value and binding release, and a diagnostic print.
//
// Functions that can fail give 1 for success and 0 for failure, as the
// callers of the manager interface expect.
#pragma once

#include <cstddef>
#include <cstdio>

#include "platform/snmpmgr/snmp_types.h"

// Memory blocks of the value model. Alloc gives zeroed memory; ReAlloc keeps
// the old block when it cannot grow it and then gives nullptr.
void* SnmpUtilMemAlloc(size_t bytes);
void* SnmpUtilMemReAlloc(void* block, size_t bytes);
void SnmpUtilMemFree(void* block);

// Copies source into target, which gets its own sub-identifier array.
int SnmpUtilOidCpy(AsnObjectIdentifier* target, const AsnObjectIdentifier* source);
// Appends the sub-identifiers of suffix to target.
int SnmpUtilOidAppend(AsnObjectIdentifier* target, const AsnObjectIdentifier* suffix);
// Releases the sub-identifier array and leaves an empty identifier.
void SnmpUtilOidFree(AsnObjectIdentifier* oid);
// Lexicographic comparison: negative, 0 or positive. A proper prefix
// compares below the longer identifier.
int SnmpUtilOidCmp(const AsnObjectIdentifier* a, const AsnObjectIdentifier* b);
// As SnmpUtilOidCmp over the first count sub-identifiers only: 0 when both
// have at least count sub-identifiers and those are equal, or when both end
// at the same place before count with equal sub-identifiers.
int SnmpUtilOidNCmp(const AsnObjectIdentifier* a, const AsnObjectIdentifier* b, uint32_t count);

// Deep copy of a value (owned strings and identifiers are duplicated; the
// copy's strings are always owned).
int SnmpUtilAsnAnyCpy(AsnAny* target, const AsnAny* source);
// Releases what the value owns and leaves it NULL.
void SnmpUtilAsnAnyFree(AsnAny* value);

int SnmpUtilVarBindCpy(SnmpVarBind* target, const SnmpVarBind* source);
void SnmpUtilVarBindFree(SnmpVarBind* binding);
int SnmpUtilVarBindListCpy(SnmpVarBindList* target, const SnmpVarBindList* source);
// Releases every binding and the binding array, and leaves an empty list.
void SnmpUtilVarBindListFree(SnmpVarBindList* list);

// Diagnostic print of a value (type and contents) on standard output, or on
// the given stream.
void SnmpUtilPrintAsnAny(const AsnAny* value);
void SnmpUtilPrintAsnAnyTo(std::FILE* out, const AsnAny* value);
