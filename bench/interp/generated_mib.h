// A generated MIB database of about 20,000 nodes for the benchmarks: the
// MIB-II system and interfaces groups of the test fixture, then enterprise
// subtrees of tables whose columns carry records with typical texts.
#pragma once

#include <string>

// Writes the database into dir and returns its path.
std::string writeGeneratedMib(const std::string& dir, size_t nodes = 20000);
