/*
 * Holds the USM cryptography built on OpenSSL 3: protocol names, password-to-key derivation and
 * localization, privacy-key extension, truncated HMAC, and DES-CBC or AES-CFB encryption with the
 * salt and IV layouts the code builds below. All digests, ciphers and the HMAC come from one
 * library context, built once by providers() and indexed by the protocol's enum value. Derived
 * keys and IVs on the stack are cleansed, and wipe() lets callers clear cached keys.
 */
#include "mibdb/usm/usm_crypto.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/provider.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <memory>
#include <mutex>

namespace usm {

namespace {

struct ProtocolName {
  const char* name;
  int value;
};

// Each table serves both for printing, where the first entry with the value wins, and for parsing,
// where any entry's name is accepted regardless of case.
constexpr ProtocolName kAuthNames[] = {
    {"MD5", static_cast<int>(AuthProtocol::Md5)},       {"SHA", static_cast<int>(AuthProtocol::Sha1)},
    {"SHA-224", static_cast<int>(AuthProtocol::Sha224)}, {"SHA-256", static_cast<int>(AuthProtocol::Sha256)},
    {"SHA-384", static_cast<int>(AuthProtocol::Sha384)}, {"SHA-512", static_cast<int>(AuthProtocol::Sha512)},
};
// Aes128 appears twice: privProtocolName gives "AES", while parsing takes both "AES" and
// "AES-128".
constexpr ProtocolName kPrivNames[] = {
    {"DES", static_cast<int>(PrivProtocol::Des)},        {"AES", static_cast<int>(PrivProtocol::Aes128)},
    {"AES-192", static_cast<int>(PrivProtocol::Aes192)}, {"AES-256", static_cast<int>(PrivProtocol::Aes256)},
    {"AES-128", static_cast<int>(PrivProtocol::Aes128)},
};

// Comparison is byte-wise ASCII; the cast to unsigned char keeps toupper defined for bytes above
// 127.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// The library context of this module: the default provider for the
// digests and AES, the legacy one for DES.
struct Providers {
  OSSL_LIB_CTX* context = nullptr;
  EVP_MD* digests[7] = {};
  EVP_CIPHER* ciphers[5] = {};
  EVP_MAC* hmac = nullptr;
};

// std::call_once makes the first caller build the context while any concurrent callers wait; a
// fetch that fails leaves its slot null, and every user checks for that.
const Providers& providers() {
  static Providers p;
  static std::once_flag once;
  std::call_once(once, [] {
    p.context = OSSL_LIB_CTX_new();
    OSSL_PROVIDER_load(p.context, "default");
    OSSL_PROVIDER_load(p.context, "legacy");
    const char* digestNames[] = {nullptr, "MD5", "SHA1", "SHA2-224", "SHA2-256", "SHA2-384", "SHA2-512"};
    // Slot 0 stays null, so a protocol whose enum value is 0 finds no digest.
    for (int i = 1; i < 7; ++i) p.digests[i] = EVP_MD_fetch(p.context, digestNames[i], nullptr);
    const char* cipherNames[] = {nullptr, "DES-CBC", "AES-128-CFB", "AES-192-CFB", "AES-256-CFB"};
    for (int i = 1; i < 5; ++i) p.ciphers[i] = EVP_CIPHER_fetch(p.context, cipherNames[i], nullptr);
    p.hmac = EVP_MAC_fetch(p.context, "HMAC", nullptr);
  });
  return p;
}

const EVP_MD* digestOf(AuthProtocol protocol) { return providers().digests[static_cast<int>(protocol)]; }

// The order must match digestNames in providers(), because both are indexed by the same enum
// value.
const char* digestName(AuthProtocol protocol) {
  constexpr const char* names[] = {nullptr, "MD5", "SHA1", "SHA2-224", "SHA2-256", "SHA2-384", "SHA2-512"};
  return names[static_cast<int>(protocol)];
}

struct DigestContextFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
struct MacContextFree {
  void operator()(EVP_MAC_CTX* c) const { EVP_MAC_CTX_free(c); }
};

// Hashes the parts as one concatenated input; an empty result means failure.
Bytes digest(AuthProtocol protocol, std::initializer_list<std::span<const uint8_t>> parts) {
  const EVP_MD* md = digestOf(protocol);
  std::unique_ptr<EVP_MD_CTX, DigestContextFree> c(EVP_MD_CTX_new());
  if (!md || !c || EVP_DigestInit_ex(c.get(), md, nullptr) != 1) return {};
  for (std::span<const uint8_t> part : parts)
    if (EVP_DigestUpdate(c.get(), part.data(), part.size()) != 1) return {};
  Bytes out(static_cast<size_t>(EVP_MD_get_size(md)));
  unsigned int n = 0;
  if (EVP_DigestFinal_ex(c.get(), out.data(), &n) != 1) return {};
  out.resize(n);
  return out;
}

void putBigEndian32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

// Runs the cipher over the text in one go, no padding.
bool runCipher(PrivProtocol protocol, std::span<const uint8_t> key, const uint8_t* iv, bool encrypting,
               std::span<const uint8_t> in, Bytes* out) {
  const EVP_CIPHER* cipher = providers().ciphers[static_cast<int>(protocol)];
  std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> c(EVP_CIPHER_CTX_new());
  // The key must be at least as long as the cipher needs; only that many bytes are used.
  if (!cipher || !c || key.size() < static_cast<size_t>(EVP_CIPHER_get_key_length(cipher))) return false;
  if (EVP_CipherInit_ex2(c.get(), cipher, key.data(), iv, encrypting ? 1 : 0, nullptr) != 1) return false;
  // Padding is off, so DES input must already be a whole number of 8-byte blocks; CFB needs no
  // padding.
  EVP_CIPHER_CTX_set_padding(c.get(), 0);
  // Sixteen spare bytes give room for a final block, and the vector is trimmed to the bytes
  // written.
  out->resize(in.size() + 16);
  int n = 0;
  int tail = 0;
  if (EVP_CipherUpdate(c.get(), out->data(), &n, in.data(), static_cast<int>(in.size())) != 1) return false;
  if (EVP_CipherFinal_ex(c.get(), out->data() + n, &tail) != 1) return false;
  out->resize(static_cast<size_t>(n + tail));
  return true;
}

}  // namespace

const char* authProtocolName(AuthProtocol protocol) {
  for (const ProtocolName& n : kAuthNames)
    if (n.value == static_cast<int>(protocol)) return n.name;
  return "none";
}

const char* privProtocolName(PrivProtocol protocol) {
  for (const ProtocolName& n : kPrivNames)
    if (n.value == static_cast<int>(protocol)) return n.name;
  return "none";
}

bool parseAuthProtocol(std::string_view name, AuthProtocol* protocol) {
  for (const ProtocolName& n : kAuthNames)
    if (sameIgnoringCase(name, n.name)) {
      *protocol = static_cast<AuthProtocol>(n.value);
      return true;
    }
  return false;
}

bool parsePrivProtocol(std::string_view name, PrivProtocol* protocol) {
  for (const ProtocolName& n : kPrivNames)
    if (sameIgnoringCase(name, n.name)) {
      *protocol = static_cast<PrivProtocol>(n.value);
      return true;
    }
  return false;
}

size_t keyLength(AuthProtocol protocol) {
  // Indexed by the enum value: the digest's output size for key lengths and the truncated MAC size
  // for macLength.
  constexpr size_t lengths[] = {0, 16, 20, 28, 32, 48, 64};
  return lengths[static_cast<int>(protocol)];
}

size_t macLength(AuthProtocol protocol) {
  constexpr size_t lengths[] = {0, 12, 12, 16, 24, 32, 48};
  return lengths[static_cast<int>(protocol)];
}

size_t privKeyLength(PrivProtocol protocol) {
  // DES takes 16 bytes: 8 of key and 8 of pre-IV.
  constexpr size_t lengths[] = {0, 16, 16, 24, 32};
  return lengths[static_cast<int>(protocol)];
}

Bytes passwordToKey(AuthProtocol protocol, std::string_view password) {
  const EVP_MD* md = digestOf(protocol);
  // An empty password returns an empty key, which also keeps the modulo below from dividing by
  // zero.
  if (protocol == AuthProtocol::None || password.empty() || !md) return {};
  // The password repeated over one megabyte, fed in blocks of 64 octets.
  constexpr size_t kExpansion = 1048576;
  std::unique_ptr<EVP_MD_CTX, DigestContextFree> c(EVP_MD_CTX_new());
  if (!c || EVP_DigestInit_ex(c.get(), md, nullptr) != 1) return {};
  uint8_t block[64];
  size_t index = 0;
  // 1048576 / 64 gives 16384 blocks; index runs on across blocks, so with "abc" the second block
  // starts at 'b', because 64 mod 3 is 1.
  for (size_t count = 0; count < kExpansion; count += sizeof block) {
    for (uint8_t& b : block) b = static_cast<uint8_t>(password[index++ % password.size()]);
    if (EVP_DigestUpdate(c.get(), block, sizeof block) != 1) return {};
  }
  OPENSSL_cleanse(block, sizeof block);
  Bytes key(static_cast<size_t>(EVP_MD_get_size(md)));
  unsigned int n = 0;
  if (EVP_DigestFinal_ex(c.get(), key.data(), &n) != 1) return {};
  key.resize(n);
  return key;
}

Bytes localizeKey(AuthProtocol protocol, std::span<const uint8_t> key, std::span<const uint8_t> engineId) {
  if (protocol == AuthProtocol::None || key.empty()) return {};
  // The localized key is the digest of key, engine ID, key.
  return digest(protocol, {key, engineId, key});
}

Bytes privKeyFromLocalized(AuthProtocol auth, PrivProtocol priv, std::span<const uint8_t> localized) {
  const size_t needed = privKeyLength(priv);
  if (priv == PrivProtocol::None || localized.empty()) return {};
  Bytes key(localized.begin(), localized.end());
  // Each round appends the digest of the whole key so far: a 20-byte SHA-1 key for AES-256 grows
  // to 40 bytes and is cut to 32.
  while (key.size() < needed) {
    Bytes more = digest(auth, {key});
    if (more.empty()) return {};
    key.insert(key.end(), more.begin(), more.end());
  }
  key.resize(needed);
  return key;
}

Bytes hmac(AuthProtocol protocol, std::span<const uint8_t> key, std::span<const uint8_t> data) {
  if (protocol == AuthProtocol::None || !providers().hmac) return {};
  std::unique_ptr<EVP_MAC_CTX, MacContextFree> c(EVP_MAC_CTX_new(providers().hmac));
  if (!c) return {};
  OSSL_PARAM params[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char*>(digestName(protocol)), 0),
      OSSL_PARAM_construct_end()};
  if (EVP_MAC_init(c.get(), key.data(), key.size(), params) != 1) return {};
  if (EVP_MAC_update(c.get(), data.data(), data.size()) != 1) return {};
  // 64 bytes holds the largest HMAC output, SHA-512's.
  Bytes out(64);
  size_t n = 0;
  if (EVP_MAC_final(c.get(), out.data(), &n, out.size()) != 1) return {};
  out.resize(n);
  return out;
}

Bytes messageMac(AuthProtocol protocol, std::span<const uint8_t> key, std::span<const uint8_t> message) {
  Bytes mac = hmac(protocol, key, message);
  // The HMAC is truncated to the protocol's MAC length, for example 20 SHA-1 bytes to 12.
  if (mac.size() < macLength(protocol)) return {};
  mac.resize(macLength(protocol));
  return mac;
}

bool macMatches(std::span<const uint8_t> expected, std::span<const uint8_t> received) {
  // CRYPTO_memcmp compares without stopping early, and an empty expected value never matches, so a
  // failed MAC computation cannot accept an empty received one.
  return !expected.empty() && expected.size() == received.size() &&
         CRYPTO_memcmp(expected.data(), received.data(), expected.size()) == 0;
}

bool encrypt(PrivProtocol protocol, std::span<const uint8_t> key, int32_t engineBoots, int32_t engineTime,
             uint64_t counter, std::span<const uint8_t> clear, Bytes* cipher, Bytes* salt) {
  if (key.size() < privKeyLength(protocol)) return false;
  salt->assign(8, 0);
  uint8_t iv[16];
  if (protocol == PrivProtocol::Des) {
    // Salt: engineBoots and the low half of the counter; IV: pre-IV xor salt.
    putBigEndian32(salt->data(), static_cast<uint32_t>(engineBoots));
    putBigEndian32(salt->data() + 4, static_cast<uint32_t>(counter));
    // The pre-IV is bytes 8 to 15 of the privacy key, so the key must be 16 bytes long, as
    // privKeyLength demands.
    for (int i = 0; i < 8; ++i) iv[i] = static_cast<uint8_t>(key[8 + static_cast<size_t>(i)] ^ (*salt)[static_cast<size_t>(i)]);
    Bytes padded(clear.begin(), clear.end());
    // The cleartext is zero-padded to whole blocks: 13 bytes become 16.
    padded.resize((clear.size() + 7) / 8 * 8, 0);
    const bool ok = runCipher(protocol, key.first(8), iv, true, padded, cipher);
    OPENSSL_cleanse(iv, sizeof iv);
    return ok;
  }
  // AES: salt is the counter; IV: engineBoots, engineTime, salt.
  for (int i = 0; i < 8; ++i) (*salt)[static_cast<size_t>(i)] = static_cast<uint8_t>(counter >> (56 - 8 * i));
  putBigEndian32(iv, static_cast<uint32_t>(engineBoots));
  putBigEndian32(iv + 4, static_cast<uint32_t>(engineTime));
  std::copy(salt->begin(), salt->end(), iv + 8);
  // The IV fills all 16 bytes: 4 of boots, 4 of time and 8 of salt.
  return runCipher(protocol, key.first(privKeyLength(protocol)), iv, true, clear, cipher);
}

bool decrypt(PrivProtocol protocol, std::span<const uint8_t> key, int32_t engineBoots, int32_t engineTime,
             std::span<const uint8_t> salt, std::span<const uint8_t> cipher, Bytes* clear) {
  if (key.size() < privKeyLength(protocol) || salt.size() != 8) return false;
  uint8_t iv[16];
  if (protocol == PrivProtocol::Des) {
    // DES ciphertext must be whole 8-byte blocks, because runCipher does no padding.
    if (cipher.size() % 8 != 0) return false;
    for (size_t i = 0; i < 8; ++i) iv[i] = static_cast<uint8_t>(key[8 + i] ^ salt[i]);
    const bool ok = runCipher(protocol, key.first(8), iv, false, cipher, clear);
    OPENSSL_cleanse(iv, sizeof iv);
    return ok;
  }
  putBigEndian32(iv, static_cast<uint32_t>(engineBoots));
  putBigEndian32(iv + 4, static_cast<uint32_t>(engineTime));
  std::copy(salt.begin(), salt.end(), iv + 8);
  return runCipher(protocol, key.first(privKeyLength(protocol)), iv, false, cipher, clear);
}

bool randomBytes(std::span<uint8_t> out) {
  // Random bytes come from this module's library context; the result is false when none can be
  // had.
  return RAND_bytes_ex(providers().context, out.data(), out.size(), 0) == 1;
}

void wipe(Bytes& bytes) {
  // Cleansing before clear() overwrites the key bytes that would otherwise stay in memory.
  if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
  bytes.clear();
}

}  // namespace usm
