// The Prometheus SNMP exporter's configuration file (snmp.yml), in the
// layout its version 0.21 reads: one top-level key per module, each with its
// walk and get lists, metrics, SNMP version, max_repetitions, retries,
// timeout and auth.
#pragma once

#include <string>

#include "mibdb/prom/exporter_module.h"

// The module as one block of the file: its name at the start of a line,
// everything else indented below it.
std::string FormatPromModule(const PromModule& module);

// The file text with the block put in place of the module of the same name,
// or added at the end; the other modules and comments stay as they were.
// False, with *error, when the existing text is not a file of modules at
// top level (a later exporter's "modules:"/"auths:" layout).
bool MergePromModule(const std::string& existing, const std::string& moduleName, const std::string& block,
                     std::string* merged, std::string* error);

// Adds or replaces the module in the file at path (created when missing),
// through a temporary file renamed over it: the file is readable by its
// owner only, as it may carry community strings and passwords.
bool SavePromModule(const std::string& path, const PromModule& module, std::string* error);
