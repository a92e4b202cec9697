/*
 * Renders octet strings and integers by textual-convention display hints. FormatOctetsByHint first
 * parses the whole hint into parts, then walks the octets, applying each part in turn and the last
 * part again until the octets run out. appendChunk turns one application into text and refuses
 * octets its format cannot show. A refusal in parsing or rendering gives std::nullopt for the
 * whole value.
 */
#include "mibdb/ber/display_hint_format.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <vector>

namespace {

struct OctetPart {
  bool repeat = false;    // '*': the first octet counts the applications
  size_t length = 0;      // octets per application
  char format = 0;        // d x o a t
  char separator = 0;     // 0: none
  char terminator = 0;    // 0: none (only with repeat)
};

// A hint longer than any the modules hold is refused rather than parsed.
constexpr size_t kMaxHint = 128;
// Lengths beyond this make no sense for a value of at most 64 KB.
constexpr size_t kMaxPartLength = 65535;

bool isFormat(char c) { return c == 'd' || c == 'x' || c == 'o' || c == 'a' || c == 't'; }
bool isSeparatorChar(char c) {
  // Digits and '*' are excluded because they would begin the next part's length or repeat flag.
  return c != 0 && c != '*' && !std::isdigit(static_cast<unsigned char>(c)) && c >= 0x20 && c < 0x7f;
}

bool parseOctetHint(std::string_view hint, std::vector<OctetPart>* parts) {
  if (hint.empty() || hint.size() > kMaxHint) return false;
  size_t i = 0;
  while (i < hint.size()) {
    OctetPart part;
    if (hint[i] == '*') {
      part.repeat = true;
      ++i;
    }
    // Each part needs a length and a format; "1d." parses as length 1, format d, separator '.'.
    if (i >= hint.size() || !std::isdigit(static_cast<unsigned char>(hint[i]))) return false;
    while (i < hint.size() && std::isdigit(static_cast<unsigned char>(hint[i]))) {
      part.length = part.length * 10 + size_t(hint[i] - '0');
      // Checked after every digit, so the running value never grows far past kMaxPartLength.
      if (part.length > kMaxPartLength) return false;
      ++i;
    }
    if (part.length == 0 || i >= hint.size() || !isFormat(hint[i])) return false;
    part.format = hint[i++];
    if (i < hint.size() && isSeparatorChar(hint[i])) part.separator = hint[i++];
    // A terminator is taken only after a separator on a repeat part; a single punctuation
    // character there is the separator.
    if (part.repeat && i < hint.size() && isSeparatorChar(hint[i])) part.terminator = hint[i++];
    parts->push_back(part);
  }
  return !parts->empty();
}

bool validUtf8(const uint8_t* p, size_t n) {
  size_t i = 0;
  while (i < n) {
    uint8_t c = p[i];
    // more is the count of continuation bytes the lead byte announces; 4 marks a byte that cannot
    // lead a sequence.
    size_t more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xe ? 2 : (c >> 3) == 0x1e ? 3 : 4;
    // An invalid lead byte, or a sequence running past n, gives false here.
    if (more == 4 || more >= n - i) return more == 0;
    for (size_t k = 1; k <= more; ++k) {
      if ((p[i + k] & 0xc0) != 0x80) return false;
    }
    i += more + 1;
  }
  return true;
}

bool printableText(const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    uint8_t c = p[i];
    // Control bytes other than tab, LF and CR, and DEL, are refused; bytes from 0x80 up pass,
    // leaving UTF-8 to the 't' check.
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
    if (c == 0x7f) return false;
  }
  return true;
}

// One application of a hint part to n octets.
bool appendChunk(std::string* out, char format, const uint8_t* p, size_t n) {
  switch (format) {
    case 'a':
      if (!printableText(p, n)) return false;
      out->append(reinterpret_cast<const char*>(p), n);
      return true;
    case 't':
      if (!printableText(p, n) || !validUtf8(p, n)) return false;
      out->append(reinterpret_cast<const char*>(p), n);
      return true;
    case 'x': {
      char piece[4];
      for (size_t i = 0; i < n; ++i) {
        std::snprintf(piece, sizeof piece, "%02x", p[i]);
        *out += piece;
      }
      return true;
    }
    case 'd':
    case 'o': {
      // A number wider than 64 bits has no faithful rendering here.
      if (n > 8) return false;
      uint64_t v = 0;
      // Octets are read big-endian: 01 00 under 'd' gives 256.
      for (size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
      char digits[32];
      std::snprintf(digits, sizeof digits, format == 'd' ? "%" PRIu64 : "%" PRIo64, v);
      *out += digits;
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<std::string> FormatOctetsByHint(std::string_view hint, const uint8_t* bytes, size_t length) {
  std::vector<OctetPart> parts;
  if (!parseOctetHint(hint, &parts)) return std::nullopt;
  std::string out;
  size_t pos = 0;
  size_t which = 0;
  while (pos < length) {
    const OctetPart& part = parts[which];
    // which stops on the last part, so that part serves all remaining octets.
    if (which + 1 < parts.size()) ++which;  // the last one repeats
    size_t times = 1;
    // A repeat part's count octet is consumed and not shown; a count of 0 applies the part no
    // times.
    if (part.repeat) times = bytes[pos++];
    for (size_t t = 0; t < times && pos < length; ++t) {
      // The final application may get fewer octets than the part's length.
      size_t n = std::min(part.length, length - pos);
      if (!appendChunk(&out, part.format, bytes + pos, n)) return std::nullopt;
      pos += n;
      // Stopping at the end keeps a separator or terminator off the last octet: "1d." on 192 168 0
      // 1 gives 192.168.0.1.
      if (pos >= length) break;
      bool lastOfRepeat = part.repeat && t + 1 == times;
      if (lastOfRepeat && part.terminator) {
        out += part.terminator;
      } else if (part.separator) {
        out += part.separator;
      }
    }
  }
  return out;
}

std::optional<std::string> FormatIntegerByHint(std::string_view hint, int64_t value) {
  if (hint.empty() || hint.size() > 16) return std::nullopt;
  char buf[80];
  const char format = hint[0];
  if (format == 'x' || format == 'o' || format == 'b') {
    // x, o and b take no further characters and refuse negative values.
    if (hint.size() != 1) return std::nullopt;
    // Negative numbers have no unsigned form here; keep the plain rendering.
    if (value < 0) return std::nullopt;
    uint64_t u = static_cast<uint64_t>(value);
    if (format == 'x') std::snprintf(buf, sizeof buf, "%" PRIx64, u);
    if (format == 'o') std::snprintf(buf, sizeof buf, "%" PRIo64, u);
    if (format == 'b') {
      std::string bits;
      do {
        bits.insert(bits.begin(), char('0' + (u & 1)));
        u >>= 1;
      } while (u);
      return bits;
    }
    return std::string(buf);
  }
  if (format != 'd') return std::nullopt;
  size_t places = 0;
  if (hint.size() > 1) {
    if (hint[1] != '-' || hint.size() == 2) return std::nullopt;
    for (size_t i = 2; i < hint.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(hint[i]))) return std::nullopt;
      places = places * 10 + size_t(hint[i] - '0');
    }
    if (places > 20) return std::nullopt;
  }
  bool negative = value < 0;
  // Negation is done in unsigned arithmetic, so INT64_MIN does not overflow.
  uint64_t magnitude = negative ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::snprintf(buf, sizeof buf, "%" PRIu64, magnitude);
  std::string digits = buf;
  if (places > 0) {
    // Zeros pad the digits to at least places+1: 5 under d-2 becomes 005 and then 0.05, and 1234
    // becomes 12.34.
    if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
    digits.insert(digits.size() - places, 1, '.');
  }
  return negative ? "-" + digits : digits;
}

