/*
 * Writes one SNMPv3 user as five space-separated text fields, reads them back with strict checks,
 * and rewrites a settings file owner-only. ReadUserFields relies on FromHexText, the inverse of
 * HexText with "-" for no bytes, and on PrintableText, and gives each user it reads an id from its
 * own counter.
 */
#include "snmp/request/usm_user_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "workspace/file_io.h"

namespace usmtext {

namespace {

// Users read from a file get ids of their own, apart from those of
// usm::makeUser, so that the key caches never mix two users.
uint64_t freshFileUserId() {
  // Counts up from 1 << 48; the atomic increment gives concurrent callers distinct ids.
  static std::atomic<uint64_t> next{uint64_t{1} << 48};
  return next++;
}

}  // namespace

std::string HexText(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  if (bytes.empty()) return "-";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    // High nibble first: byte 0xA5 becomes "a5".
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

bool FromHexText(const std::string& hex, std::string* out) {
  out->clear();
  if (hex == "-") return true;
  // Odd lengths are refused, so hex[i + 1] below is always in range.
  if (hex.empty() || hex.size() % 2) return false;
  auto nibble = [](char c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
  };
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    *out += static_cast<char>(hi << 4 | lo);
  }
  return true;
}

bool PrintableText(const std::string& text, size_t longest) {
  if (text.size() > longest) return false;
  // Bytes from 0x80 up pass, so UTF-8 names are accepted; only controls below space and DEL are
  // refused.
  for (unsigned char c : text)
    if (c < ' ' || c == 0x7F) return false;
  return true;
}

std::string UserFields(const usm::UsmUser& u) {
  auto bytes = [](const usm::Bytes& b) { return std::string_view(reinterpret_cast<const char*>(b.data()), b.size()); };
  return HexText(u.name) + " " + usm::authProtocolName(u.auth) + " " + HexText(bytes(u.authKey)) + " " +
         usm::privProtocolName(u.priv) + " " + HexText(bytes(u.privKey));
}

bool ReadUserFields(std::istream& fields, usm::UsmUser* out) {
  std::string name, auth, authKey, priv, privKey;
  // Extraction splits on whitespace, so each field must be one token, which the hex form of the
  // name keeps true.
  if (!(fields >> name >> auth >> authKey >> priv >> privKey)) return false;
  usm::UsmUser u;
  if (!FromHexText(name, &u.name) || u.name.empty() || !PrintableText(u.name, kMaxNameText)) return false;
  if (auth == "none") {
    u.auth = usm::AuthProtocol::None;
  } else if (!usm::parseAuthProtocol(auth, &u.auth)) {
    return false;
  }
  if (priv == "none") {
    u.priv = usm::PrivProtocol::None;
  } else if (!usm::parsePrivProtocol(priv, &u.priv)) {
    return false;
  }
  if (u.auth == usm::AuthProtocol::None && u.priv != usm::PrivProtocol::None) return false;
  // A key is as long as its protocol's digest; the longest is 64 bytes, so
  // a longer field is refused before it is decoded.
  const size_t length = usm::keyLength(u.auth);
  std::string keyBytes;
  // For a key length of 20, at most 41 characters pass this check, and the decoded bytes must
  // number exactly 20.
  if (authKey.size() > 2 * length + 1 || !FromHexText(authKey, &keyBytes) || keyBytes.size() != length) return false;
  u.authKey.assign(keyBytes.begin(), keyBytes.end());
  // Without privacy the expected length is 0, so the key field must be "-".
  const size_t privLength = u.priv == usm::PrivProtocol::None ? 0 : length;
  if (privKey.size() > 2 * privLength + 1 || !FromHexText(privKey, &keyBytes) || keyBytes.size() != privLength)
    return false;
  u.privKey.assign(keyBytes.begin(), keyBytes.end());
  // Overwrites the decoded key bytes still held in the temporary.
  std::fill(keyBytes.begin(), keyBytes.end(), '\0');
  u.id = freshFileUserId();
  *out = std::move(u);
  return true;
}

bool ReplaceOwnerOnlyFile(const std::string& path, const std::string& text, std::string* error) {
  // Opened without truncation: the old contents stay until the replacement
  // is complete.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  // The mode is set here because open's mode applies only when it creates the file.
  const bool ownerOnly = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
  // errno is saved at once, before close can change it.
  const int fchmodError = errno;
  ::close(fd);
  if (!ownerOnly) {
    if (error) *error = std::strerror(fchmodError);
    return false;
  }
  std::string message;
  // The writing is left to ReplaceFile, which reports its failure in message.
  if (ReplaceFile(path, text, message)) return true;
  if (error) *error = message;
  return false;
}

}  // namespace usmtext
