// A generated MIB database of realistic size and shape for the benchmarks:
// the MIB-II fixture plus many vendor subtrees below enterprises, each with
// its own module, groups, tables of columns and scalars, descriptors in the
// usual vendor-prefixed style and records with description texts.
#pragma once

#include <cstddef>
#include <string>

// Writes the database to `path`; returns its node count. Throws on failure.
size_t writeSyntheticMib(const std::string& path, size_t minimumNodes);
