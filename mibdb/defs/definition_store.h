// The definitions file of the loaded database (definition_file.h), read at
// the first question after each load and kept until the next one. Missing,
// it is simply not there: the questions find nothing. Damaged, unreadable,
// or written with another build of the database, it is left unused and the
// trouble is handed out once (TakeDefinitionFileReport) for whoever shows
// messages; the database is used as it is either way.
//
// Every call takes the MIB library's lock itself (callers may hold it).
#pragma once

#include <string>

#include "mibdb/defs/definition_file.h"

// Reads the loaded database's definitions file now when it has not been read
// since the load (the GUI does this on its loading worker, so that a first
// question does not wait for the file).
void LoadDefinitionFile();
// The same, with the reading and checking done without holding the
// library's lock, so that questions meanwhile are answered (those about
// definitions read the file themselves). For a worker after a load.
void PrepareDefinitionFile();

// The definition of `name` in module `module`; false when there is none.
bool FindDefinition(const std::string& module, const std::string& name, DefinitionEntry* entry);
// The module's facts (LAST-UPDATED, ORGANIZATION); false when not there.
bool FindDefinitionModule(const std::string& module, DefinitionModule* facts);

// The trouble found with the definitions file of the loaded database, the
// first time it is asked after the file was read; empty otherwise.
std::string TakeDefinitionFileReport();
