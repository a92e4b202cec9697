// BER encoder. Elements are written backwards from the end of the room:
// content first, then its length, then its tag, so that a constructed value's
// length is known when its header is written and nothing is ever moved.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "mibdb/ber/asn_error.h"
#include "mibdb/ber/ber_limits.h"
#include "mibdb/ber/snmp_message.h"

namespace ber {

class BerWriter {
 public:
  explicit BerWriter(std::span<uint8_t> room) : begin_(room.data()), pos_(room.data() + room.size()), end_(pos_) {}

  // Each put returns false (and keeps the first error) once something failed.
  bool putLength(size_t length);
  // Tag and length in front of content of `length` octets already written.
  bool putHeader(uint8_t tag, size_t length);
  bool putInteger(uint8_t tag, int32_t value);
  bool putUnsigned(uint8_t tag, uint32_t value);
  bool putCounter64(uint8_t tag, uint64_t value);
  bool putOid(uint8_t tag, const uint32_t* ids, size_t count);
  bool putOid(uint8_t tag, const Oid& oid) { return putOid(tag, oid.data(), oid.size()); }
  bool putOctets(uint8_t tag, const uint8_t* bytes, size_t count);
  bool putOctets(uint8_t tag, std::string_view text) {
    return putOctets(tag, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }
  bool putNull(uint8_t tag) { return putHeader(tag, 0); }
  bool putValue(const Value& value);
  bool putBinding(const VarBind& binding);
  // Octets already encoded (a nested value encoded elsewhere), as they are.
  bool putRaw(std::span<const uint8_t> bytes);

  // Octets written so far (the mark for a constructed value's length).
  size_t written() const { return static_cast<size_t>(end_ - pos_); }
  const uint8_t* data() const { return pos_; }
  std::span<const uint8_t> bytes() const { return {pos_, end_}; }
  AsnError error() const { return error_; }
  bool ok() const { return error_ == kAsnOk; }
  bool fail(AsnError e) {
    if (error_ == kAsnOk) error_ = e;
    return false;
  }

 private:
  bool room(size_t n) { return static_cast<size_t>(pos_ - begin_) >= n || fail(kAsnNoSpace); }
  bool putUnsignedContent(uint64_t value, bool exactFour);

  uint8_t* begin_;
  uint8_t* pos_;
  uint8_t* end_;
  AsnError error_ = kAsnOk;
};

// Puts one PDU of a message of the given version in front of what the
// writer holds; false (the writer's error set) for a PDU type the version
// does not have or too many bindings.
bool encodePdu(BerWriter& writer, const Message& message, int32_t version);

// Encodes a whole community message into the room; on success the message
// is the last `size` octets of the room (see BerWriter) and *out points at it.
AsnError encodeMessage(const Message& message, std::span<uint8_t> room, std::span<const uint8_t>* out);

// The engine's packet buffer: room for one message, encoded into once per
// request and reused.
class PacketBuffer {
 public:
  AsnError encode(const Message& message) {
    AsnError e = encodeMessage(message, room_, &message_);
    if (e != kAsnOk) message_ = {};
    return e;
  }
  std::span<const uint8_t> message() const { return message_; }
  const uint8_t* data() const { return message_.data(); }
  size_t size() const { return message_.size(); }

 private:
  std::array<uint8_t, kPacketRoom> room_{};
  std::span<const uint8_t> message_;
};

}  // namespace ber
