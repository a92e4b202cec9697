/*
 * Writes SNMP response bytes directly as tag, length and content triples. responseNaming nests
 * each name with a NULL value into a binding, the bindings into a list, the list into a response
 * PDU, and that PDU into a version-1 message echoing the request's id and community.
 */
#include "support/ber_by_hand.h"

namespace berhand {

namespace {

void append(Bytes& to, const Bytes& part) { to.insert(to.end(), part.begin(), part.end()); }

Bytes integer(int32_t v) {
  Bytes b;
  // Always four content octets, most significant first, even for small values: 0 encodes as 02 04
  // 00 00 00 00.
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> shift));
  return tlv(0x02, b);
}

Bytes oid(const ber::Oid& name) {
  // The first two arcs share one octet, so 1.3 gives 43. Each later sub-identifier gets one octet
  // holding its low seven bits.
  Bytes b{static_cast<uint8_t>(name.at(0) * 40 + name.at(1))};
  for (size_t i = 2; i < name.size(); ++i) b.push_back(static_cast<uint8_t>(name[i] & 0x7F));
  return tlv(0x06, b);
}

}  // namespace

Bytes tlv(uint8_t tag, const Bytes& content) {
  const size_t n = content.size();
  // The header whole, then the content (GCC 12's -O2 bounds check misreads
  // an insert into a one-byte vector as an overflow).
  Bytes out = n < 0x80 ? Bytes{tag, static_cast<uint8_t>(n)}
                       : Bytes{tag, 0x82, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
  append(out, content);
  return out;
}

Bytes responseNaming(const ber::Message& request, const std::vector<ber::Oid>& names) {
  Bytes list;
  for (const ber::Oid& name : names) {
    Bytes binding = oid(name);
    append(binding, {0x05, 0x00});
    append(list, tlv(0x30, binding));
  }
  Bytes pdu = integer(request.requestId);
  append(pdu, integer(0));
  append(pdu, integer(0));
  append(pdu, tlv(0x30, list));
  Bytes message = integer(0);
  append(message, tlv(0x04, Bytes(request.community.begin(), request.community.end())));
  append(message, tlv(0xA2, pdu));
  return tlv(0x30, message);
}

}  // namespace berhand
