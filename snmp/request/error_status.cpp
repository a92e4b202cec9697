/*
 * Maps an SNMP error status to its protocol name by indexing a table of 19 names, statuses 0 to
 * 18.
 */
#include "snmp/request/error_status.h"

#include <iterator>

std::string SnmpErrorStatusName(int status) {
  static const char* const kNames[] = {
      "noError",    "tooBig",           "noSuchName",          "badValue",     "readOnly",
      "genErr",     "noAccess",         "wrongType",           "wrongLength",  "wrongEncoding",
      "wrongValue", "noCreation",       "inconsistentValue",   "resourceUnavailable",
      "commitFailed", "undoFailed",     "authorizationError",  "notWritable",  "inconsistentName"};
  // Statuses outside the table, such as -1 or 19, get a numeric text instead of being read past
  // the array.
  if (status < 0 || status >= static_cast<int>(std::size(kNames))) return "error status " + std::to_string(status);
  return kNames[status];
}
