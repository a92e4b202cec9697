// Which table an identifier belongs to, and its columns: the table itself,
// its entry, one of its columns or an instance of a column all lead to the
// same table. Columns that cannot be read (not-accessible index objects)
// are left out, as an agent never answers them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CTableShape {
  struct Column {
    std::vector<uint32_t> oid;
    std::string shortName;  // ifDescr
    std::string fullName;   // .iso.org....ifEntry.ifDescr
  };
  std::vector<uint32_t> tableOid;
  std::vector<uint32_t> entryOid;
  std::string tableName;
  std::string entryName;
  std::string moduleName;  // the module that defines the entry
  std::vector<Column> columns;
};

// False when the identifier is not in a table of the loaded database (or
// the table has no readable column). Takes the MIB library's lock.
bool FindTableShape(const std::vector<uint32_t>& oid, CTableShape* shape);
// The same for dotted text (".1.3.6.1.2.1.2.2.1.2.3") or a name.
bool FindTableShape(const std::string& oidText, CTableShape* shape);
