// BER decoder. Every octet is outside input: each length is checked against
// what is left before anything is read, and a constructed value must end
// exactly where its length says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "mibdb/ber/asn_error.h"
#include "mibdb/ber/snmp_message.h"

namespace ber {

// Which of the codec's limits (ber_limits.h) a message broke, for messages
// that name the real cause of kAsnBadValue or kAsnBadLength.
enum class DecodeLimit { None, SubIdentifiers, Bindings };

// "an object identifier of more than 128 sub-identifiers", "more than 256
// variable bindings"; empty for None.
std::string decodeLimitText(DecodeLimit limit);

struct DecodeOptions {
  // Strict conformance: a zero-length integer and an unsigned value whose
  // first content octet is above 127 are refused.
  bool strict = true;
  // The message version taken: kVersion1, kVersion2c, or kAnyVersion for
  // both. Any other version, or one unlike this, is kAsnBadVersion.
  int32_t version = kVersion1;
  // When set, a decode that fails on a limit of the codec rather than on the
  // encoding says which there (it is left alone otherwise).
  DecodeLimit* limitReached = nullptr;
};

inline constexpr int32_t kAnyVersion = -1;

// A window of octets still to read. A nested SEQUENCE is read through a
// reader over its content (see enter), so one set of rules serves both.
class BerReader {
 public:
  BerReader(std::span<const uint8_t> bytes, DecodeOptions options = {})
      : pos_(bytes.data()), end_(bytes.data() + bytes.size()), options_(options) {}

  size_t remaining() const { return static_cast<size_t>(end_ - pos_); }
  bool atEnd() const { return pos_ == end_; }
  // The next tag without consuming it; kAsnTooShort at the end.
  AsnError peekTag(uint8_t* tag) const;

  // Tag and length of the next element; the length is checked against what
  // is left. The reader then stands at the element's content.
  AsnError readHeader(uint8_t* tag, size_t* length);
  // Reads an element of the given tag and hands out a reader over its content.
  AsnError enter(uint8_t expectedTag, BerReader* content);
  // kAsnBadLength when octets remain.
  AsnError finish() const { return atEnd() ? kAsnOk : kAsnBadLength; }
  // Where the next octet is read from (for a caller that must find a field
  // inside the octets it handed in).
  const uint8_t* position() const { return pos_; }
  const DecodeOptions& options() const { return options_; }

  AsnError readInteger(uint8_t expectedTag, int32_t* value);
  AsnError readUnsigned(uint8_t expectedTag, uint32_t* value);
  AsnError readOid(uint8_t expectedTag, Oid* oid);
  AsnError readOctets(uint8_t expectedTag, std::string* text);
  // The content of an element as a view into the reader's octets.
  AsnError readOctetsView(uint8_t expectedTag, std::span<const uint8_t>* view);
  AsnError readValue(Value* value);
  AsnError readBinding(VarBind* binding);

  // Content decoders (the octets of one element's content).
  AsnError integerContent(const uint8_t* p, size_t n, int32_t* value) const;
  AsnError unsignedContent(const uint8_t* p, size_t n, uint32_t* value) const;
  AsnError counter64Content(const uint8_t* p, size_t n, uint64_t* value) const;
  // kAsnBadValue beyond kMaxSubIds, said in *limit when given.
  static AsnError oidContent(const uint8_t* p, size_t n, Oid* oid, DecodeLimit* limit = nullptr);

 private:
  // Takes n octets (already checked to be there).
  const uint8_t* take(size_t n) {
    const uint8_t* p = pos_;
    pos_ += n;
    return p;
  }

  const uint8_t* pos_;
  const uint8_t* end_;
  DecodeOptions options_;
};

// Decodes one PDU of a message of the given version from the reader (a PDU
// type that does not exist in that version is kAsnBadTag), the bindings of
// `out` reused as by decodeMessage. The PDU must end where its length says;
// what follows it is left to the caller.
AsnError decodePdu(BerReader& in, int32_t version, Message* out);

// Decodes a whole community message of a version the options take; a PDU
// type that does not exist in the message's version is kAsnBadTag. The bindings of `out` are reused (their
// storage kept) from one decode to the next; on failure `out` holds an
// unspecified partial result. Octets after the outer SEQUENCE are ignored.
AsnError decodeMessage(std::span<const uint8_t> bytes, Message* out, DecodeOptions options = {});

}  // namespace ber
