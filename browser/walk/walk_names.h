// The texts of a walk row that come from the MIB database: the access shown
// in the side heading and the variable's name in the page's name style.
#pragma once

#include <cstdint>
#include <string>

// BrowserNameStyle values.
enum WalkNameStyle : int {
  kNameShort = 1,    // sysDescr.0
  kNameLong = 2,     // .iso.org.dod.internet.mgmt.mib-2.system.sysDescr.0
  kNameConcise = 3,  // the full name from the tree's top item text on
};

// "R", "NA", "R/W", "W", "R/C" by the record's access code; "NF" for a
// variable without a record (and for a code the database should not hold).
std::string WalkAccessText(bool recordFound, uint32_t accessCode);
inline constexpr const char* kAccessNotFound = "NF";

// A row can be set when its access is "R/W" or "W" (whole texts; "R/C" rows
// are not offered for setting).
bool IsWritableAccess(const std::string& accessText);

// The full name from the first occurrence of topItemText to its end; the
// whole full name when the text does not occur (or is empty).
std::string ConciseName(const std::string& fullName, const std::string& topItemText);

// The short name that the name-style menu makes out of a full name: the
// text after its second-to-last "."; the whole name when it has fewer than
// two dots. (A walk itself asks the database for the short form, which keeps
// every instance sub-identifier: ipRouteDest.10.1.1.0 where this gives 1.0.)
std::string ShortNameOfFullName(const std::string& fullName);

// The name shown in column "MIB Variable" for a style: shortName is the
// database's short form (used for kNameShort), fullName the full form. A
// style outside 1 to 3, which only a damaged settings file can hold, shows
// the full name.
std::string WalkDisplayName(int style, const std::string& shortName, const std::string& fullName,
                            const std::string& topItemText);

// The names the database gives an identifier (one question to the library):
// full name (flag 0) and short name (flag 1), and the access text of its
// object. Numeric texts when the identifier is not in the database.
struct WalkNameFacts {
  std::string fullName;
  std::string shortName;
  std::string access;
};
WalkNameFacts LookUpWalkNames(const uint32_t* ids, uint32_t count);

// The ASN type of a type byte as the operator knows it ("INTEGER",
// "OCTET STRING", "TimeTicks", ...); "type N" for a byte without a name.
std::string AsnTypeName(int typeByte);
