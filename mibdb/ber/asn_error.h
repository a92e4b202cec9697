// Error codes of the codec and error-status texts of SNMP responses.
#pragma once

#include <string>

namespace ber {

enum AsnError : int {
  kAsnOk = 0,               // "no ASN.1 error"
  kAsnNoSpace = 1,          // "no space to encode message"
  kAsnTooShort = 2,         // "message too short"
  kAsnBadTag = 3,           // "bad tag"
  kAsnBadLength = 4,        // "bad length"
  kAsnBadValue = 5,         // "incorrectly encoded value"
  kAsnNoMemory = 6,         // "out of memory"
  kAsnUnknownType = 7,      // "asked to encode unknown type"
  kAsnNotInLifetime = 8,    // "message not in lifetime"
  kAsnUnauthentic = 9,      // "unauthentic message"
  kAsnBadVersion = 10,      // "SNMP version not 1"
  kAsnUnknownSrcParty = 11, // "source party unknown"
  kAsnUnknownDstParty = 12, // "destination party unknown"
  kAsnUnknownContext = 13,  // "context unknown"
  kAsnDstPartyMismatch = 14,// "destination party mismatch"
  kAsnBadAuth = 15,         // "bad authorization"
};

// The text of a codec error code; "unknown error %d" outside the table.
std::string asnErrorText(int code);

// The text of a response's error status; "error %d" outside the table.
std::string errorStatusText(int status);

}  // namespace ber
