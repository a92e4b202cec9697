// The SNMPv3 user of an exporter module's auth section, from the user as the
// session layers keep it (name, protocols and the keys derived from the
// passwords) and the passwords the operator gives at export time: the keys
// do not give the passwords back, and the exporter needs the passwords.
// zuzavi's prometheus command and the GUI's Export for Prometheus both make
// the section here, so that their files agree.
#pragma once

#include <string>

#include "mibdb/prom/exporter_module.h"
#include "mibdb/usm/usm_security.h"

enum class PromUserCheck {
  kOk,
  kPasswordsMissing,  // the user's level needs a password that was not given
  kPasswordsWrong,    // a password given does not give the user's key
};

// The exporter's name of a protocol: net-snmp's without the dash ("SHA-256" is SHA256).
std::string PromProtocolName(const char* netSnmpName);

// Fills *out (user, level, protocols, passwords, context) when the passwords
// are the user's; a password the level does not use is ignored. *out is left
// as it was otherwise.
PromUserCheck PromUserOf(const usm::UsmUser& user, const std::string& context, const std::string& authPassword,
                         const std::string& privPassword, PromUser* out);

// Overwrites the passwords held in *user and empties them.
void WipePromUserPasswords(PromUser* user);
