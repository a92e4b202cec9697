/*
 * Turns a session-layer USM user into the exporter's PromUser. The given passwords are checked by
 * deriving the keys again with usm::makeUser and comparing them with the stored ones. Only on a
 * match is *out replaced, and its old passwords are wiped first.
 */
#include "mibdb/prom/exporter_user.h"

#include <algorithm>

#include "mibdb/usm/usm_crypto.h"

namespace {

// Filling before clearing overwrites the characters in the string's current buffer; clear alone
// would only reset the length.
void wipeText(std::string* text) {
  std::fill(text->begin(), text->end(), '\0');
  text->clear();
}

}  // namespace

std::string PromProtocolName(const char* netSnmpName) {
  std::string out;
  for (const char* p = netSnmpName; *p; ++p)
    if (*p != '-') out.push_back(*p);
  return out;
}

PromUserCheck PromUserOf(const usm::UsmUser& user, const std::string& context, const std::string& authPassword,
                         const std::string& privPassword, PromUser* out) {
  const bool auth = user.auth != usm::AuthProtocol::None;
  // Privacy counts only together with authentication, so a privacy protocol on a user without
  // authentication is ignored, along with its password.
  const bool priv = auth && user.priv != usm::PrivProtocol::None;
  if ((auth && authPassword.empty()) || (priv && privPassword.empty())) return PromUserCheck::kPasswordsMissing;
  if (auth) {
    usm::UsmUser check = usm::makeUser(user.name, user.auth, authPassword, priv ? user.priv : usm::PrivProtocol::None,
                                       priv ? privPassword : std::string());
    // The privacy key is compared only when privacy is in use; the derived check keys are zeroed
    // whatever the outcome.
    const bool same = check.authKey == user.authKey && (!priv || check.privKey == user.privKey);
    std::fill(check.authKey.begin(), check.authKey.end(), 0);
    std::fill(check.privKey.begin(), check.privKey.end(), 0);
    if (!same) return PromUserCheck::kPasswordsWrong;
  }
  PromUser made;
  made.userName = user.name;
  made.securityLevel = usm::securityLevelName(user.level());
  made.contextName = context;
  if (auth) {
    made.authProtocol = PromProtocolName(usm::authProtocolName(user.auth));
    made.authPassword = authPassword;
  }
  if (priv) {
    made.privProtocol = PromProtocolName(usm::privProtocolName(user.priv));
    made.privPassword = privPassword;
  }
  // The old passwords in *out are wiped before the move, which would otherwise drop them without
  // overwriting.
  WipePromUserPasswords(out);
  *out = std::move(made);
  return PromUserCheck::kOk;
}

void WipePromUserPasswords(PromUser* user) {
  wipeText(&user->authPassword);
  wipeText(&user->privPassword);
}
