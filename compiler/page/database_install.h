// Puts a database the MIB loader has built in place of a database of the
// program directory, as the Compiler page's Save and "Add MODULE to the
// Database" both do.
#pragma once

#include <string>

// Replaces the database at target with the loader's output at built
// through a temporary file beside it and a rename, so that the old file
// stays whole until the new one is complete; a loaded database keeps
// reading its open file meanwhile. The output's definitions file goes
// with it (without one the old database's is removed, as it would describe
// another build). The output is removed whatever the outcome. False with
// the reason in error when the database could not be replaced.
bool InstallBuiltDatabase(const std::string& built, const std::string& target, std::string& error);
