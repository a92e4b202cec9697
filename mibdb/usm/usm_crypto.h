// The cryptography of the User-based Security Model: password to key, key
// localisation, the HMAC digests, and the DES and AES privacy ciphers. Every
// digest and cipher is OpenSSL's (EVP); DES comes from OpenSSL's legacy
// provider, loaded into a library context of this module's own so that the
// rest of the process keeps OpenSSL's defaults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace usm {

enum class AuthProtocol : uint8_t { None, Md5, Sha1, Sha224, Sha256, Sha384, Sha512 };
enum class PrivProtocol : uint8_t { None, Des, Aes128, Aes192, Aes256 };

using Bytes = std::vector<uint8_t>;

// The protocols an operator chooses from, in the order lists show them
// (None not among them).
inline constexpr AuthProtocol kAuthProtocols[] = {AuthProtocol::Md5,    AuthProtocol::Sha1,   AuthProtocol::Sha224,
                                                  AuthProtocol::Sha256, AuthProtocol::Sha384, AuthProtocol::Sha512};
inline constexpr PrivProtocol kPrivProtocols[] = {PrivProtocol::Des, PrivProtocol::Aes128, PrivProtocol::Aes192,
                                                  PrivProtocol::Aes256};

// The names net-snmp's tools take: MD5, SHA, SHA-224, SHA-256, SHA-384,
// SHA-512; DES, AES, AES-192, AES-256 (AES-128 is taken for AES too). The
// parse ignores case.
const char* authProtocolName(AuthProtocol protocol);
const char* privProtocolName(PrivProtocol protocol);
bool parseAuthProtocol(std::string_view name, AuthProtocol* protocol);
bool parsePrivProtocol(std::string_view name, PrivProtocol* protocol);

// Octets of the protocol's hash (the length of its keys), and of the
// truncated digest a message carries in msgAuthenticationParameters.
size_t keyLength(AuthProtocol protocol);
size_t macLength(AuthProtocol protocol);
// Octets of localized key a privacy protocol uses (DES: key and pre-IV).
size_t privKeyLength(PrivProtocol protocol);

// The shortest password the key derivation takes (as net-snmp's tools).
inline constexpr size_t kMinPasswordLength = 8;

// Password to key: the hash of the password repeated over one megabyte.
// Empty when the protocol is None or the password is empty.
Bytes passwordToKey(AuthProtocol protocol, std::string_view password);
// Localisation to an engine: H(key || engineID || key).
Bytes localizeKey(AuthProtocol protocol, std::span<const uint8_t> key, std::span<const uint8_t> engineId);
// The privacy key from a localized key, cut to what the cipher takes. A key
// shorter than AES-192 or AES-256 needs is first extended the way net-snmp
// does: the hash of the key so far is appended until it is long enough.
Bytes privKeyFromLocalized(AuthProtocol auth, PrivProtocol priv, std::span<const uint8_t> localized);

// The full HMAC of the data under the key; empty on failure.
Bytes hmac(AuthProtocol protocol, std::span<const uint8_t> key, std::span<const uint8_t> data);
// The digest a message carries: the HMAC cut to macLength.
Bytes messageMac(AuthProtocol protocol, std::span<const uint8_t> key, std::span<const uint8_t> message);
// Compares in constant time.
bool macMatches(std::span<const uint8_t> expected, std::span<const uint8_t> received);

// Encrypts a scoped PDU. `salt` is the 8-octet msgPrivacyParameters the
// receiver needs (DES: engineBoots and a counter; AES: a 64-bit counter);
// DES pads the clear text to whole blocks. False on failure.
bool encrypt(PrivProtocol protocol, std::span<const uint8_t> key, int32_t engineBoots, int32_t engineTime,
             uint64_t counter, std::span<const uint8_t> clear, Bytes* cipher, Bytes* salt);
// Decrypts; false when the cipher text cannot be (a DES text that is not whole blocks, a salt of the wrong size).
bool decrypt(PrivProtocol protocol, std::span<const uint8_t> key, int32_t engineBoots, int32_t engineTime,
             std::span<const uint8_t> salt, std::span<const uint8_t> cipher, Bytes* clear);

// Fills with random octets from OpenSSL; false when it has none.
bool randomBytes(std::span<uint8_t> out);

// Overwrites key material before it is let go.
void wipe(Bytes& bytes);

}  // namespace usm
