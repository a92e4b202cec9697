/*
 * Turns numeric codes into fixed English texts by indexing static tables: codec error codes
 * through asnErrorText and SNMP response error statuses through errorStatusText. A code outside
 * its table gets a generated text that carries the number instead.
 */
#include "mibdb/ber/asn_error.h"

namespace ber {

std::string asnErrorText(int code) {
  static const char* const kTexts[] = {
      "no ASN.1 error",          "no space to encode message",   "message too short",
      "bad tag",                 "bad length",                   "incorrectly encoded value",
      "out of memory",           "asked to encode unknown type", "message not in lifetime",
      "unauthentic message",     "SNMP version not 1",           "source party unknown",
      "destination party unknown", "context unknown",            "destination party mismatch",
      "bad authorization"};
  // The table holds 16 texts in the order of the AsnError values 0 to 15, so this range check must
  // match its size; for example 4 gives "bad length" and 16 gives "unknown error 16".
  if (code < 0 || code > 15) return "unknown error " + std::to_string(code);
  return kTexts[code];
}

std::string errorStatusText(int status) {
  static const char* const kTexts[] = {"no error",
                                       "packet too big",
                                       "no such variable",
                                       "bad value",
                                       "read only variable",
                                       "generic error",
                                       "no access, variable outside MIB view",
                                       "wrong data type",
                                       "wrong data length",
                                       "wrong encoding",
                                       "wrong value",
                                       "no creation",
                                       "inconsistent value",
                                       "resource unavailable",
                                       "commit failed",
                                       "undo failed",
                                       "authorization error",
                                       "not writable",
                                       "inconsistent name"};
  // Statuses 0 to 18 index the 19 texts, so 2 gives "no such variable", while 19 gives "error 19".
  if (status < 0 || status > 18) return "error " + std::to_string(status);
  return kTexts[status];
}

}  // namespace ber
