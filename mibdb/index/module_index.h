// The identifier index of every compiled module of the MIB folder: for each
// named node, its identifier, its descriptor and the module that defines it.
// The set-up and the Compiler page keep it beside the databases as
// "mibindex.txt" (rivirir --index writes it from a database of every
// compiled module), so that a name or identifier that the loaded database
// lacks can still be named with its module.
//
// File layout, text, one node per line in tree order:
//   # MIB index 1
//   1.3.6.1.2.1.25.1.1<TAB>hrSystemUptime<TAB>HOST-RESOURCES-MIB
#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mibindex {

inline constexpr const char* kIndexFileName = "mibindex.txt";
inline constexpr const char* kIndexHeader = "# MIB index 1";

struct Entry {
  std::vector<uint32_t> oid;
  std::string name;
  std::string module;
};

class ModuleIndex {
 public:
  // Reads an index file; false with a message when it cannot be read or is not one.
  bool load(const std::string& path, std::string* error);
  // The node a descriptor names (the first in tree order when several do).
  const Entry* findName(std::string_view name) const;
  // The deepest node at or above the identifier; nullptr when none.
  const Entry* findOid(const uint32_t* ids, size_t count) const;
  // Whether some node lies below the identifier (the identifier is a
  // proper beginning of its).
  bool holdsBelow(const uint32_t* ids, size_t count) const;
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<std::string, size_t> byName_;
  std::map<std::vector<uint32_t>, size_t> byOid_;
};

// The index beside a database file (in the same folder).
std::string indexPathFor(const std::string& databasePath);

// Writes the index of the loaded database through a temporary file and a
// rename. The caller holds mib_lock().
bool writeIndexOfLoadedDatabase(const std::string& path, std::string* error);

// The index beside the loaded database, read on first use and again when
// the file changes; nullptr when there is none. The caller holds mib_lock()
// (which also guards this cache) for as long as it uses the result.
const ModuleIndex* indexOfLoadedDatabase();

// "hrSystemUptime (HOST-RESOURCES-MIB, not in this database)": the name
// shown for a variable whose object the loaded database lacks.
std::string describeMissing(const Entry& e);

// A variable whose object the loaded database lacks while the index names
// it: the object's descriptor with the variable's instance
// ("hrSystemUptime.0") and the module that defines it.
struct MissingObject {
  std::string name;
  std::string module;
  bool missing() const { return !module.empty(); }
  // "hrSystemUptime.0 (HOST-RESOURCES-MIB, not in this database)"
  std::string text() const;
};
// The variable's object when the index holds a node deeper than any the
// loaded database holds on the identifier's way; empty otherwise (the
// database knows the object, or nothing knows it). Takes mib_lock().
MissingObject missingObjectOf(const uint32_t* ids, size_t count);
// The same for dotted identifier text (".1.3.6.1.2.1.25.1.1.0").
MissingObject missingObjectOfText(const std::string& oidText);

// The module of a name written as describeMissing or MissingObject::text
// write it; empty for any other text.
std::string moduleOfMissingText(std::string_view text);
// Every module named so within a longer text (a trap's variables), each once.
std::vector<std::string> modulesOfMissingTexts(std::string_view text);

}  // namespace mibindex
