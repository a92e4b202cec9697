// What the MIB folder's index says about a name or identifier that the
// loaded database does not hold: the module that defines it.
#pragma once

#include "mibdb/db/mib.h"

// After "Unknown or invalid variable": the module that defines the name
// (an instance suffix such as ".0" allowed), when the index knows it.
void zuzavi_note_missing_name(const char* text);
// For an identifier the database names only down to matchedCount arcs: the
// deeper node the index knows, with its module.
void zuzavi_note_missing_oid(const MibOid& oid, uint32_t matchedCount);
