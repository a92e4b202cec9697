/*
 * Decodes an SNMP version 1 or 2c message from BER bytes into a Message. decodeMessage opens the
 * outer SEQUENCE, reads version and community and hands over to decodePdu, which reads the PDU
 * header or trap fields and then each variable binding through readBinding, readOid and readValue.
 * Each constructed element is read by a child BerReader over just its content, made by enter and
 * given the same options (strict mode, wanted version, limitReached pointer). The first failing
 * step's AsnError is returned unchanged up the chain; when a codec limit is hit, *limitReached
 * also says which.
 */
#include "mibdb/ber/ber_reader.h"

#include "mibdb/ber/ber_limits.h"

namespace ber {

// Text for a limit reported through DecodeOptions::limitReached, built from the same constants the
// decoder checks; DecodeLimit::None yields an empty string.
std::string decodeLimitText(DecodeLimit limit) {
  switch (limit) {
    case DecodeLimit::SubIdentifiers:
      return "an object identifier of more than " + std::to_string(kMaxSubIds) + " sub-identifiers";
    case DecodeLimit::Bindings: return "more than " + std::to_string(kMaxBindings) + " variable bindings";
    case DecodeLimit::None: break;
  }
  return {};
}

AsnError BerReader::peekTag(uint8_t* tag) const {
  if (atEnd()) return kAsnTooShort;
  *tag = *pos_;
  return kAsnOk;
}

// Accepts the short length form and the long forms with one or two length octets. Example: 04 82
// 01 00 gives tag 0x04, length 256 and a 4-byte header. The position moves only after every check
// has passed.
AsnError BerReader::readHeader(uint8_t* tag, size_t* length) {
  if (remaining() < 2) return kAsnTooShort;
  *tag = pos_[0];
  const uint8_t first = pos_[1];
  size_t len = 0;
  size_t headerSize = 2;
  if (first < 0x80) {
    len = first;
  } else if (first == 0x81) {
    if (remaining() < 3) return kAsnTooShort;
    len = pos_[2];
    headerSize = 3;
  } else if (first == 0x82) {
    if (remaining() < 4) return kAsnTooShort;
    len = (size_t{pos_[2]} << 8) | pos_[3];
    headerSize = 4;
  } else {
    // The indefinite form 0x80 and the forms of three and more octets.
    return kAsnBadLength;
  }
  // The earlier checks guarantee remaining() >= headerSize, so the subtraction cannot wrap; a
  // length running past the buffer is reported as a short message.
  if (len > remaining() - headerSize) return kAsnTooShort;
  pos_ += headerSize;
  *length = len;
  return kAsnOk;
}

AsnError BerReader::enter(uint8_t expectedTag, BerReader* content) {
  uint8_t tag = 0;
  size_t len = 0;
  if (AsnError e = readHeader(&tag, &len)) return e;
  if (tag != expectedTag) return kAsnBadTag;
  *content = BerReader({take(len), len}, options_);
  return kAsnOk;
}

AsnError BerReader::integerContent(const uint8_t* p, size_t n, int32_t* value) const {
  if (n > kMaxIntegerOctets) return kAsnBadLength;
  if (n == 0) {
    // An empty INTEGER is refused in strict mode and read as 0 otherwise.
    if (options_.strict) return kAsnBadLength;
    *value = 0;
    return kAsnOk;
  }
  // Sign-extends from the first octet's top bit: the single octet FF gives -1, while 00 80 gives
  // 128 because the leading zero keeps it positive.
  uint32_t v = (p[0] & 0x80) ? 0xFFFFFFFFu : 0u;
  for (size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
  *value = static_cast<int32_t>(v);
  return kAsnOk;
}

AsnError BerReader::unsignedContent(const uint8_t* p, size_t n, uint32_t* value) const {
  if (n > kMaxUnsignedOctets) return kAsnBadLength;
  // A fifth octet is allowed only behind a leading zero, so 00 FF FF FF FF reads 4294967295;
  // strict mode also refuses a first octet above 127, which would be negative in two's complement.
  if (n == kMaxUnsignedOctets && p[0] != 0) return kAsnBadValue;
  if (n > 0 && options_.strict && p[0] > 127) return kAsnBadValue;
  uint32_t v = 0;
  for (size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
  *value = v;
  return kAsnOk;
}

AsnError BerReader::counter64Content(const uint8_t* p, size_t n, uint64_t* value) const {
  if (n > kMaxCounter64Octets) return kAsnBadLength;
  // The same rules as unsignedContent with nine octets: the ninth may only be a leading zero.
  if (n == kMaxCounter64Octets && p[0] != 0) return kAsnBadValue;
  if (n > 0 && options_.strict && p[0] > 127) return kAsnBadValue;
  uint64_t v = 0;
  for (size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
  *value = v;
  return kAsnOk;
}

AsnError BerReader::oidContent(const uint8_t* p, size_t n, Oid* oid, DecodeLimit* limit) {
  oid->clear();
  if (n == 0) {
    // Empty content is read as the object identifier 0.0.
    oid->assign({0, 0});
    return kAsnOk;
  }
  const uint8_t* end = p + n;
  bool first = true;
  while (p < end) {
    uint64_t v = 0;
    for (;;) {
      if (p == end) return kAsnBadValue;  // the last octet still said "more"
      const uint8_t o = *p++;
      v = (v << 7) | (o & 0x7F);
      // Each sub-identifier is base 128, with the top bit meaning more octets follow; checking
      // after every octet stops the value before it can overflow 64 bits. The first sub-identifier
      // may exceed 32 bits by up to 80, since it carries 2 plus an arc up to the 32-bit maximum.
      if (v > 0xFFFFFFFFull + 80) return kAsnBadValue;
      if (!(o & 0x80)) break;
    }
    if (first) {
      // The first sub-identifier holds the first two arcs.
      first = false;
      // Example: 43 (0x2B) splits into 1.3, while 200 becomes 2.120.
      if (v < 80) {
        oid->push_back(static_cast<uint32_t>(v / 40));
        oid->push_back(static_cast<uint32_t>(v % 40));
      } else {
        oid->push_back(2);
        oid->push_back(static_cast<uint32_t>(v - 80));
      }
      continue;
    }
    if (v > 0xFFFFFFFFull) return kAsnBadValue;
    // The two arcs from the first sub-identifier count toward kMaxSubIds, so at most 126 more can
    // follow.
    if (oid->size() >= kMaxSubIds) {
      if (limit) *limit = DecodeLimit::SubIdentifiers;
      return kAsnBadValue;
    }
    oid->push_back(static_cast<uint32_t>(v));
  }
  return kAsnOk;
}

AsnError BerReader::readInteger(uint8_t expectedTag, int32_t* value) {
  uint8_t tag = 0;
  size_t len = 0;
  if (AsnError e = readHeader(&tag, &len)) return e;
  if (tag != expectedTag) return kAsnBadTag;
  return integerContent(take(len), len, value);
}

AsnError BerReader::readUnsigned(uint8_t expectedTag, uint32_t* value) {
  uint8_t tag = 0;
  size_t len = 0;
  if (AsnError e = readHeader(&tag, &len)) return e;
  if (tag != expectedTag) return kAsnBadTag;
  return unsignedContent(take(len), len, value);
}

AsnError BerReader::readOid(uint8_t expectedTag, Oid* oid) {
  uint8_t tag = 0;
  size_t len = 0;
  if (AsnError e = readHeader(&tag, &len)) return e;
  if (tag != expectedTag) return kAsnBadTag;
  return oidContent(take(len), len, oid, options_.limitReached);
}

AsnError BerReader::readOctets(uint8_t expectedTag, std::string* text) {
  uint8_t tag = 0;
  size_t len = 0;
  if (AsnError e = readHeader(&tag, &len)) return e;
  if (tag != expectedTag) return kAsnBadTag;
  const uint8_t* p = take(len);
  text->assign(reinterpret_cast<const char*>(p), len);
  return kAsnOk;
}

AsnError BerReader::readOctetsView(uint8_t expectedTag, std::span<const uint8_t>* view) {
  uint8_t tag = 0;
  size_t len = 0;
  if (AsnError e = readHeader(&tag, &len)) return e;
  if (tag != expectedTag) return kAsnBadTag;
  *view = {take(len), len};
  return kAsnOk;
}

AsnError BerReader::readValue(Value* v) {
  uint8_t tag = 0;
  size_t len = 0;
  if (AsnError e = readHeader(&tag, &len)) return e;
  ValueType type;
  if (!valueTypeOfTag(tag, &type)) return kAsnBadTag;
  const uint8_t* p = take(len);
  // Every field is reset before decoding so that a reused Value keeps nothing from an earlier
  // binding; only the field named by the tag is then filled.
  v->type = type;
  v->integer = 0;
  v->unsigned32 = 0;
  v->counter64 = 0;
  v->octets.clear();
  v->oid.clear();
  switch (type) {
    case ValueType::Integer: return integerContent(p, len, &v->integer);
    case ValueType::IpAddress:
      // An IpAddress must hold exactly four octets and is then stored like the octet-string types.
      if (len != 4) return kAsnBadLength;
      [[fallthrough]];
    case ValueType::BitString:
    case ValueType::OctetString:
    case ValueType::Opaque:
    case ValueType::NsapAddress: v->octets.assign(p, p + len); return kAsnOk;
    case ValueType::ObjectIdentifier: return oidContent(p, len, &v->oid, options_.limitReached);
    case ValueType::Null:
    case ValueType::NoSuchObject:
    case ValueType::NoSuchInstance:
    // NULL and the three exception values must have empty content.
    case ValueType::EndOfMibView: return len == 0 ? kAsnOk : kAsnBadLength;
    case ValueType::Counter:
    case ValueType::Gauge:
    case ValueType::TimeTicks:
    case ValueType::UInteger32: return unsignedContent(p, len, &v->unsigned32);
    case ValueType::Counter64: return counter64Content(p, len, &v->counter64);
  }
  return kAsnBadTag;
}

AsnError BerReader::readBinding(VarBind* b) {
  BerReader seq({}, options_);
  // A binding is a SEQUENCE of an object identifier followed by a value; once both are read, the
  // result is that of seq.finish().
  if (AsnError e = enter(tag::kSequence, &seq)) return e;
  if (AsnError e = seq.readOid(tag::kObjectIdentifier, &b->oid)) return e;
  if (AsnError e = seq.readValue(&b->value)) return e;
  return seq.finish();
}

AsnError decodePdu(BerReader& in, int32_t version, Message* out) {
  const DecodeOptions& options = in.options();
  uint8_t pduTag = 0;
  // The tag is peeked so it can be checked against the PDU types valid for this version before
  // enter reads the header with that same tag.
  if (AsnError e = in.peekTag(&pduTag)) return e;
  if (pduTag < tag::kPduBase || pduTag > tag::kPduBase + static_cast<uint8_t>(PduType::Report) ||
      !pduTypeInVersion(static_cast<PduType>(pduTag - tag::kPduBase), version))
    return kAsnBadTag;
  BerReader pdu({}, options);
  if (AsnError e = in.enter(pduTag, &pdu)) return e;
  out->type = static_cast<PduType>(pduTag - tag::kPduBase);

  // A version 1 trap has its own header of enterprise, agent address, generic and specific trap,
  // and time stamp. Each branch clears the fields of the other layout so that a reused Message
  // holds nothing from a previous decode.
  if (out->type == PduType::Trap) {
    std::string address;
    if (AsnError e = pdu.readOid(tag::kObjectIdentifier, &out->enterprise)) return e;
    if (AsnError e = pdu.readOctets(tag::kIpAddress, &address)) return e;
    // The agent address is read as an octet string tagged IpAddress and must be four octets long.
    if (address.size() != 4) return kAsnBadLength;
    for (size_t i = 0; i < 4; ++i) out->agentAddress[i] = static_cast<uint8_t>(address[i]);
    if (AsnError e = pdu.readInteger(tag::kInteger, &out->genericTrap)) return e;
    if (AsnError e = pdu.readInteger(tag::kInteger, &out->specificTrap)) return e;
    if (AsnError e = pdu.readUnsigned(tag::kTimeTicks, &out->timeStamp)) return e;
    out->requestId = out->errorStatus = out->errorIndex = 0;
  } else {
    if (AsnError e = pdu.readInteger(tag::kInteger, &out->requestId)) return e;
    if (AsnError e = pdu.readInteger(tag::kInteger, &out->errorStatus)) return e;
    if (AsnError e = pdu.readInteger(tag::kInteger, &out->errorIndex)) return e;
    out->enterprise.clear();
    out->agentAddress = {};
    out->genericTrap = out->specificTrap = 0;
    out->timeStamp = 0;
  }

  BerReader list({}, options);
  if (AsnError e = pdu.enter(tag::kSequence, &list)) return e;
  size_t n = 0;
  while (!list.atEnd()) {
    // A 257th binding fails with kAsnBadLength and, when a pointer was given, records
    // DecodeLimit::Bindings.
    if (n == kMaxBindings) {
      if (options.limitReached) *options.limitReached = DecodeLimit::Bindings;
      return kAsnBadLength;
    }
    // Existing elements of out->bindings are reused and grown one at a time; the resize after the
    // loop drops any left over from a longer earlier message.
    if (n == out->bindings.size()) out->bindings.emplace_back();
    if (AsnError e = list.readBinding(&out->bindings[n])) return e;
    ++n;
  }
  out->bindings.resize(n);
  return pdu.finish();
}

AsnError decodeMessage(std::span<const uint8_t> bytes, Message* out, DecodeOptions options) {
  BerReader r(bytes, options);
  uint8_t first = 0;
  if (AsnError e = r.peekTag(&first)) return e;
  if (first != tag::kSequence) return kAsnBadTag;

  BerReader msg({}, options);
  if (AsnError e = r.enter(tag::kSequence, &msg)) return e;
  if (AsnError e = msg.readInteger(tag::kInteger, &out->version)) return e;
  // Only versions 1 and 2c are decoded; options.version, unless it is kAnyVersion, narrows this to
  // one of them.
  if (out->version != kVersion1 && out->version != kVersion2c) return kAsnBadVersion;
  if (options.version != kAnyVersion && out->version != options.version) return kAsnBadVersion;
  if (AsnError e = msg.readOctets(tag::kOctetString, &out->community)) return e;
  if (AsnError e = decodePdu(msg, out->version, out)) return e;
  return msg.finish();
}

}  // namespace ber
