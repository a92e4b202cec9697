// Human-readable texts about the MIB database: the definition of an object in
// MIB notation, the children of a node, the definition of a textual
// convention, and the lists of modules and textual conventions. All of it is
// printed through zuzavi_print.
#pragma once

#include "mibdb/db/mib.h"

// One identifier of a describe command (instance part included).
void zuzavi_describe(const MibOid& oid);
// One identifier of a list command.
void zuzavi_list(const MibOid& oid);
void zuzavi_tc_describe(const char* name);
void zuzavi_module_list();
void zuzavi_tc_list();

// Pieces of the definition text, shared with the tests.
void zuzavi_print_text_block(const char* label, const char* text);
void zuzavi_print_syntax(const MibRecord& record);
const char* zuzavi_access_text(uint32_t access);
const char* zuzavi_status_text(uint32_t status);
// The syntax text of a kind from 0 to 19, else nullptr.
const char* zuzavi_syntax_text(uint32_t kind);
