// SNMPv3 users in the program's settings files (AgentUsers.Dat,
// TrapUsers.Dat): the five fields of one user, written in one line with the
// file's other fields, and the owner-only replacement of such a file.
//
// A user is kept as its name, its protocols and the keys derived from its
// passwords (RFC 3414's password to key), never the passwords: the name and
// the keys in hexadecimal, so that a name with spaces stays one field ("-"
// is an empty one), the protocols by the names net-snmp's tools take ("none"
// for none).
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

#include "mibdb/usm/usm_security.h"

namespace usmtext {

// User and context names are printable and at most this long.
inline constexpr size_t kMaxNameText = 255;

// Lower-case hexadecimal of the bytes, "-" for none.
std::string HexText(std::string_view bytes);
// The bytes of HexText's text; false for anything else.
bool FromHexText(const std::string& hex, std::string* out);
// Printable (no control character) and at most `longest` bytes.
bool PrintableText(const std::string& text, size_t longest);

// "NAME AUTH AUTHKEY PRIV PRIVKEY" of the user.
std::string UserFields(const usm::UsmUser& user);
// Reads the five fields of UserFields from the stream into *user (with a
// fresh id); false when one is missing or damaged: an empty or unprintable
// name, an unknown protocol, privacy without authentication, a key of
// another length than its protocol's.
bool ReadUserFields(std::istream& fields, usm::UsmUser* user);

// Replaces the file with the text, the file made readable and writable by
// its owner only before anything is written (the replacement keeps the
// permissions of the file it replaces). False with *error when it cannot.
bool ReplaceOwnerOnlyFile(const std::string& path, const std::string& text, std::string* error);

}  // namespace usmtext
