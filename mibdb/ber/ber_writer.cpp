/*
 * Encodes community messages into a caller's room by writing backwards. Each put lays down its
 * content, then its length and tag, in front of what is already there. A constructed value's
 * length is the change in written() across its members, so members go in reverse wire order. Every
 * put checks ok() first, so after the first failure the writer keeps that error and later puts do
 * nothing; encodePdu and encodeMessage test only their final put or ok().
 */
#include "mibdb/ber/ber_writer.h"

#include <algorithm>

#include "mibdb/ber/ber_limits.h"

namespace ber {

bool BerWriter::putLength(size_t length) {
  if (!ok()) return false;
  // Short form below 128, otherwise 0x81 or 0x82 followed by one or two length octets, so 300
  // gives 82 01 2C; a length above kMaxLength is refused instead.
  if (length < 0x80) {
    if (!room(1)) return false;
    *--pos_ = static_cast<uint8_t>(length);
  } else if (length < 0x100) {
    if (!room(2)) return false;
    *--pos_ = static_cast<uint8_t>(length);
    *--pos_ = 0x81;
  } else if (length <= kMaxLength) {
    if (!room(3)) return false;
    *--pos_ = static_cast<uint8_t>(length);
    *--pos_ = static_cast<uint8_t>(length >> 8);
    *--pos_ = 0x82;
  } else {
    return fail(kAsnBadLength);
  }
  return true;
}

bool BerWriter::putHeader(uint8_t tag, size_t length) {
  if (!putLength(length) || !room(1)) return false;
  *--pos_ = tag;
  return true;
}

bool BerWriter::putInteger(uint8_t tag, int32_t value) {
  if (!ok() || !room(4)) return false;
  const uint32_t bits = static_cast<uint32_t>(value);
  // Shortest two's complement form: drop a leading octet while it only
  // repeats the sign of the octet after it.
  int n = 4;
  while (n > 1) {
    // top9 holds the leading octet plus the top bit of the octet after it; all zeros or all ones
    // means the leading octet only repeats the sign. 128 stops at n=2 (00 80), 127 at n=1 (7F), -1
    // at n=1 (FF).
    const uint32_t top9 = (bits >> ((n - 1) * 8 - 1)) & 0x1FF;
    if (top9 != 0 && top9 != 0x1FF) break;
    --n;
  }
  for (int i = 0; i < n; ++i) *--pos_ = static_cast<uint8_t>(bits >> (i * 8));
  return putHeader(tag, static_cast<size_t>(n));
}

// Content of an unsigned value: the significant octets, a leading zero when
// the top bit of the first would be set; with exactFour always 4 octets.
bool BerWriter::putUnsignedContent(uint64_t value, bool exactFour) {
  // exactFour keeps leading zeros: when a Counter64's high half is set, the low half must fill
  // four octets, so 2^32 becomes 01 00 00 00 00.
  if (exactFour) {
    if (!room(4)) return false;
    for (int i = 0; i < 4; ++i) *--pos_ = static_cast<uint8_t>(value >> (i * 8));
    return true;
  }
  // Up to eight value octets plus a leading zero; 0x80 becomes 00 80 so it is not read back as
  // negative.
  if (!room(9)) return false;
  uint8_t last = 0;
  do {
    last = static_cast<uint8_t>(value);
    *--pos_ = last;
    value >>= 8;
  } while (value);
  if (last & 0x80) *--pos_ = 0;
  return true;
}

bool BerWriter::putUnsigned(uint8_t tag, uint32_t value) {
  if (!ok()) return false;
  const size_t mark = written();
  return putUnsignedContent(value, false) && putHeader(tag, written() - mark);
}

bool BerWriter::putCounter64(uint8_t tag, uint64_t value) {
  if (!ok()) return false;
  const size_t mark = written();
  const uint32_t high = static_cast<uint32_t>(value >> 32);
  const uint32_t low = static_cast<uint32_t>(value);
  if (high == 0) {
    if (!putUnsignedContent(low, false)) return false;
  } else if (!putUnsignedContent(low, true) || !putUnsignedContent(high, false)) {
    return false;
  }
  return putHeader(tag, written() - mark);
}

bool BerWriter::putOid(uint8_t tag, const uint32_t* ids, size_t count) {
  if (!ok()) return false;
  if (count > kMaxSubIds) return fail(kAsnBadValue);
  const size_t mark = written();
  // Base-128 groups, last group first because writing runs backwards, with the high bit set on all
  // but the final group; ten groups cover 64 bits, and 200 becomes 81 48.
  auto putSubId = [this](uint64_t v) {
    if (!room(10)) return false;
    *--pos_ = static_cast<uint8_t>(v & 0x7F);
    v >>= 7;
    while (v) {
      *--pos_ = static_cast<uint8_t>((v & 0x7F) | 0x80);
      v >>= 7;
    }
    return true;
  };
  // Fewer than two arcs give the single content octet 0.
  if (count < 2) {
    if (!room(1)) return false;
    *--pos_ = 0;
  } else {
    for (size_t i = count; i-- > 2;)
      if (!putSubId(ids[i])) return false;
    // The first two arcs share one sub-identifier, computed in 64 bits so it cannot overflow:
    // 1.3.6 gives content 2B 06.
    if (!putSubId(uint64_t{ids[0]} * 40 + ids[1])) return false;
  }
  return putHeader(tag, written() - mark);
}

bool BerWriter::putOctets(uint8_t tag, const uint8_t* bytes, size_t count) {
  if (!ok() || !room(count)) return false;
  pos_ -= count;
  if (count) std::copy(bytes, bytes + count, pos_);
  return putHeader(tag, count);
}

bool BerWriter::putValue(const Value& v) {
  const uint8_t t = valueTypeTag(v.type);
  switch (v.type) {
    case ValueType::Integer: return putInteger(t, v.integer);
    case ValueType::IpAddress:
      // An IpAddress must carry exactly four octets; it is then written like an octet string under
      // its own tag.
      if (v.octets.size() != 4) return fail(kAsnBadValue);
      [[fallthrough]];
    case ValueType::BitString:
    case ValueType::OctetString:
    case ValueType::Opaque:
    case ValueType::NsapAddress: return putOctets(t, v.octets.data(), v.octets.size());
    case ValueType::ObjectIdentifier: return putOid(t, v.oid);
    case ValueType::Null:
    case ValueType::NoSuchObject:
    case ValueType::NoSuchInstance:
    case ValueType::EndOfMibView: return putNull(t);
    case ValueType::Counter:
    case ValueType::Gauge:
    case ValueType::TimeTicks:
    case ValueType::UInteger32: return putUnsigned(t, v.unsigned32);
    case ValueType::Counter64: return putCounter64(t, v.counter64);
  }
  return fail(kAsnUnknownType);
}

bool BerWriter::putBinding(const VarBind& b) {
  const size_t mark = written();
  // Value before name because the writer runs backwards; on the wire the name comes first, both
  // inside one SEQUENCE.
  return putValue(b.value) && putOid(tag::kObjectIdentifier, b.oid) &&
         putHeader(tag::kSequence, written() - mark);
}

bool BerWriter::putRaw(std::span<const uint8_t> bytes) {
  if (!ok() || !room(bytes.size())) return false;
  pos_ -= bytes.size();
  if (!bytes.empty()) std::copy(bytes.begin(), bytes.end(), pos_);
  return true;
}

bool encodePdu(BerWriter& w, const Message& m, int32_t version) {
  if (m.bindings.size() > kMaxBindings) return w.fail(kAsnNoSpace);
  const auto type = static_cast<uint8_t>(m.type);
  if (type > static_cast<uint8_t>(PduType::Report) || !pduTypeInVersion(m.type, version)) return w.fail(kAsnBadTag);
  const size_t mark = w.written();
  // Bindings go last to first so they come out in list order; a failing binding stops at once.
  for (size_t i = m.bindings.size(); i-- > 0;)
    if (!w.putBinding(m.bindings[i])) return false;
  // Results below are not tested one by one: after a failure every later put returns false, so the
  // final putHeader reports it.
  w.putHeader(tag::kSequence, w.written() - mark);
  // Reverse wire order: a version-1 trap reads enterprise, agent address, generic, specific, time
  // stamp; other PDUs read request id, error status, error index.
  if (m.type == PduType::Trap) {
    w.putUnsigned(tag::kTimeTicks, m.timeStamp);
    w.putInteger(tag::kInteger, m.specificTrap);
    w.putInteger(tag::kInteger, m.genericTrap);
    w.putOctets(tag::kIpAddress, m.agentAddress.data(), m.agentAddress.size());
    w.putOid(tag::kObjectIdentifier, m.enterprise);
  } else {
    w.putInteger(tag::kInteger, m.errorIndex);
    w.putInteger(tag::kInteger, m.errorStatus);
    w.putInteger(tag::kInteger, m.requestId);
  }
  return w.putHeader(static_cast<uint8_t>(tag::kPduBase + type), w.written() - mark);
}

AsnError encodeMessage(const Message& m, std::span<uint8_t> room, std::span<const uint8_t>* out) {
  BerWriter w(room);
  if (m.bindings.size() > kMaxBindings) return kAsnNoSpace;
  if (static_cast<uint8_t>(m.type) > static_cast<uint8_t>(PduType::Report)) return kAsnBadTag;
  if (m.version != kVersion1 && m.version != kVersion2c) return kAsnBadVersion;
  if (!encodePdu(w, m, m.version)) return w.error();
  // Community and version go in front of the PDU, then the outer SEQUENCE spans everything
  // written.
  w.putOctets(tag::kOctetString, m.community);
  w.putInteger(tag::kInteger, m.version);
  w.putHeader(tag::kSequence, w.written());
  if (!w.ok()) return w.error();
  *out = w.bytes();
  return kAsnOk;
}

}  // namespace ber
