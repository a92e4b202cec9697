/*
 * Builds and parses version-3 messages with user-based security parameters. encodeScopedPdu
 * produces the scoped PDU, which the caller may encrypt, and encodeV3Message wraps it behind the
 * header data and security parameters. decodeV3Message checks those and returns the scoped data as
 * a view into the input, which decodeScopedPdu reads once it is plain. Both message functions can
 * give the offset of the authentication parameters' content within the message.
 */
#include "mibdb/ber/snmp_v3_message.h"

#include "mibdb/ber/ber_writer.h"

namespace ber {

namespace {

// Both helpers read first and check after, so the value is stored even when it is refused.
AsnError readBounded(BerReader& r, std::string* text, size_t limit) {
  if (AsnError e = r.readOctets(tag::kOctetString, text)) return e;
  return text->size() > limit ? kAsnBadLength : kAsnOk;
}

AsnError readNonNegative(BerReader& r, int32_t* value) {
  if (AsnError e = r.readInteger(tag::kInteger, value)) return e;
  return *value < 0 ? kAsnBadValue : kAsnOk;
}

}  // namespace

AsnError encodeScopedPdu(std::string_view contextEngineId, std::string_view contextName, const Message& pdu,
                         std::span<uint8_t> room, std::span<const uint8_t>* out) {
  // Length limits are checked before anything is written, and encodePdu refuses a PDU type version
  // 3 lacks.
  if (contextEngineId.size() > kMaxEngineIdLength || contextName.size() > kMaxAdminStringLength) return kAsnBadLength;
  BerWriter w(room);
  if (!encodePdu(w, pdu, kVersion3)) return w.error();
  // Written backwards, so the SEQUENCE reads engine id, context name, PDU.
  w.putOctets(tag::kOctetString, contextName);
  w.putOctets(tag::kOctetString, contextEngineId);
  w.putHeader(tag::kSequence, w.written());
  if (!w.ok()) return w.error();
  *out = w.bytes();
  return kAsnOk;
}

AsnError encodeV3Message(const V3Header& h, std::span<const uint8_t> scoped, std::span<uint8_t> room,
                         std::span<const uint8_t>* out, size_t* authOffset) {
  const UsmParameters& u = h.usm;
  if (u.engineId.size() > kMaxEngineIdLength || u.userName.size() > kMaxAdminStringLength ||
      u.authParameters.size() > kMaxAuthParametersLength ||
      (!u.privParameters.empty() && u.privParameters.size() != kPrivParametersLength))
    return kAsnBadLength;
  if (h.msgId < 0 || h.maxSize < kMinMaxMessageSize || u.engineBoots < 0 || u.engineTime < 0) return kAsnBadValue;
  BerWriter w(room);
  // With privacy the scoped data is encrypted octets and gets an OCTET STRING header; otherwise it
  // is an encoded SEQUENCE put as it is.
  if (h.flags & kFlagPriv)
    w.putOctets(tag::kOctetString, scoped.data(), scoped.size());
  else
    w.putRaw(scoped);

  const size_t securityMark = w.written();
  w.putOctets(tag::kOctetString, u.privParameters);
  // authEnd counts the octets behind the authentication parameters' content: the privacy
  // parameters element and the scoped data.
  const size_t authEnd = w.written();
  w.putOctets(tag::kOctetString, u.authParameters);
  w.putOctets(tag::kOctetString, u.userName);
  w.putInteger(tag::kInteger, u.engineTime);
  w.putInteger(tag::kInteger, u.engineBoots);
  w.putOctets(tag::kOctetString, u.engineId);
  w.putHeader(tag::kSequence, w.written() - securityMark);
  // Both headers measure from securityMark, so the OCTET STRING wraps the SEQUENCE header too.
  w.putHeader(tag::kOctetString, w.written() - securityMark);

  const size_t globalMark = w.written();
  w.putInteger(tag::kInteger, h.securityModel);
  w.putOctets(tag::kOctetString, &h.flags, 1);
  w.putInteger(tag::kInteger, h.maxSize);
  w.putInteger(tag::kInteger, h.msgId);
  w.putHeader(tag::kSequence, w.written() - globalMark);
  // On the wire the header data reads msgID, maxSize, flags, security model; version 3 and the
  // outer SEQUENCE complete the message.
  w.putInteger(tag::kInteger, kVersion3);
  w.putHeader(tag::kSequence, w.written());
  if (!w.ok()) return w.error();
  *out = w.bytes();
  // Message size less authEnd less the auth length: a 200-octet message with authEnd 120 and 12
  // auth octets gives offset 68.
  if (authOffset) *authOffset = out->size() - authEnd - u.authParameters.size();
  return kAsnOk;
}

AsnError decodeV3Message(std::span<const uint8_t> bytes, V3Header* h, std::span<const uint8_t>* scoped,
                         size_t* authOffset, DecodeOptions options) {
  BerReader r(bytes, options);
  BerReader msg({}, options);
  if (AsnError e = r.enter(tag::kSequence, &msg)) return e;
  int32_t version = 0;
  if (AsnError e = msg.readInteger(tag::kInteger, &version)) return e;
  if (version != kVersion3) return kAsnBadVersion;

  BerReader global({}, options);
  if (AsnError e = msg.enter(tag::kSequence, &global)) return e;
  if (AsnError e = readNonNegative(global, &h->msgId)) return e;
  if (AsnError e = readNonNegative(global, &h->maxSize)) return e;
  if (h->maxSize < kMinMaxMessageSize) return kAsnBadValue;
  std::string flags;
  if (AsnError e = global.readOctets(tag::kOctetString, &flags)) return e;
  if (flags.size() != 1) return kAsnBadLength;
  h->flags = static_cast<uint8_t>(flags[0]);
  // Privacy without authentication is refused.
  if ((h->flags & kFlagPriv) && !(h->flags & kFlagAuth)) return kAsnBadValue;
  if (AsnError e = global.readInteger(tag::kInteger, &h->securityModel)) return e;
  if (h->securityModel != kSecurityModelUsm) return kAsnBadValue;
  if (AsnError e = global.finish()) return e;

  BerReader securityOctets({}, options);
  // The security parameters are a SEQUENCE inside an OCTET STRING that must hold that SEQUENCE and
  // nothing more.
  if (AsnError e = msg.enter(tag::kOctetString, &securityOctets)) return e;
  BerReader security({}, options);
  if (AsnError e = securityOctets.enter(tag::kSequence, &security)) return e;
  if (AsnError e = securityOctets.finish()) return e;
  UsmParameters& u = h->usm;
  if (AsnError e = readBounded(security, &u.engineId, kMaxEngineIdLength)) return e;
  if (AsnError e = readNonNegative(security, &u.engineBoots)) return e;
  if (AsnError e = readNonNegative(security, &u.engineTime)) return e;
  if (AsnError e = readBounded(security, &u.userName, kMaxAdminStringLength)) return e;
  std::span<const uint8_t> auth;
  // Read as a view so its place in the input can be given as authOffset.
  if (AsnError e = security.readOctetsView(tag::kOctetString, &auth)) return e;
  if (auth.size() > kMaxAuthParametersLength) return kAsnBadLength;
  u.authParameters.assign(reinterpret_cast<const char*>(auth.data()), auth.size());
  if (AsnError e = security.readOctets(tag::kOctetString, &u.privParameters)) return e;
  if (!u.privParameters.empty() && u.privParameters.size() != kPrivParametersLength) return kAsnBadLength;
  if (AsnError e = security.finish()) return e;

  uint8_t scopedTag = 0;
  // A message that ends after the security parameters fails here with kAsnTooShort.
  if (AsnError e = msg.peekTag(&scopedTag)) return e;
  if (h->flags & kFlagPriv) {
    if (AsnError e = msg.readOctetsView(tag::kOctetString, scoped)) return e;
  } else {
    // Without privacy the view spans the whole SEQUENCE, header included, the form decodeScopedPdu
    // reads.
    const uint8_t* scopedAt = msg.position();
    BerReader content({}, options);
    if (AsnError e = msg.enter(tag::kSequence, &content)) return e;
    *scoped = {scopedAt, static_cast<size_t>(msg.position() - scopedAt)};
  }
  // Nothing may follow the scoped data inside the message; octets after the outer SEQUENCE are not
  // looked at.
  if (AsnError e = msg.finish()) return e;
  if (authOffset) *authOffset = static_cast<size_t>(auth.data() - bytes.data());
  return kAsnOk;
}

AsnError decodeScopedPdu(std::span<const uint8_t> bytes, std::string* contextEngineId, std::string* contextName,
                         Message* out, DecodeOptions options) {
  BerReader r(bytes, options);
  BerReader scoped({}, options);
  if (AsnError e = r.enter(tag::kSequence, &scoped)) return e;
  if (AsnError e = readBounded(scoped, contextEngineId, kMaxEngineIdLength)) return e;
  if (AsnError e = readBounded(scoped, contextName, kMaxAdminStringLength)) return e;
  // Set before decoding, so a Message reused from a community decode keeps neither its version nor
  // its community.
  out->version = kVersion3;
  out->community.clear();
  if (AsnError e = decodePdu(scoped, kVersion3, out)) return e;
  // decodePdu leaves trailing octets to its caller; here the PDU must end the scoped PDU.
  return scoped.finish();
}

int32_t peekMessageVersion(std::span<const uint8_t> bytes) {
  // Lenient integer rules; -1 for octets that do not start a SEQUENCE whose first integer is
  // kVersion1, kVersion2c or kVersion3.
  BerReader r(bytes, {false});
  BerReader msg({}, {false});
  int32_t version = -1;
  if (r.enter(tag::kSequence, &msg) != kAsnOk || msg.readInteger(tag::kInteger, &version) != kAsnOk) return -1;
  return version == kVersion1 || version == kVersion2c || version == kVersion3 ? version : -1;
}

}  // namespace ber
