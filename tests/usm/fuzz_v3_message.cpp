// Fuzz target: version-3 messages as they arrive, with their security
// parameters. Whatever the octets, the header decoder and the opening of the
// message (digest check and decryption with fixed keys) answer with a
// verdict and never read outside the input; a clear scoped PDU that decodes
// encodes again and decodes to itself.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "mibdb/ber/snmp_ber.h"
#include "mibdb/usm/usm_security.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const usm::LocalKeys keys[] = {
      usm::localizeUser(usm::makeUser("fuzz", usm::AuthProtocol::Sha256, "fuzzpassword", usm::PrivProtocol::Aes128,
                                      "fuzzpassword"),
                        usm::asBytes(std::string_view("\x80\x00\x1f\x88\x04" "fuzz", 9))),
      usm::localizeUser(usm::makeUser("fuzz", usm::AuthProtocol::Md5, "fuzzpassword", usm::PrivProtocol::Des,
                                      "fuzzpassword"),
                        usm::asBytes(std::string_view("\x80\x00\x1f\x88\x04" "fuzz", 9))),
  };
  static std::vector<uint8_t> room(70000);
  const std::span<const uint8_t> input(data, size);

  ber::V3Header header;
  std::span<const uint8_t> scoped;
  size_t authAt = 0;
  if (ber::decodeV3Message(input, &header, &scoped, &authAt, {false}) == ber::kAsnOk) {
    if (authAt + header.usm.authParameters.size() > size) std::abort();
    if (!(header.flags & ber::kFlagPriv)) {
      std::string engine, context;
      ber::Message pdu;
      if (ber::decodeScopedPdu(scoped, &engine, &context, &pdu, {false}) == ber::kAsnOk) {
        std::span<const uint8_t> again;
        if (ber::encodeScopedPdu(engine, context, pdu, room, &again) == ber::kAsnOk) {
          std::string engine2, context2;
          ber::Message back;
          if (ber::decodeScopedPdu(again, &engine2, &context2, &back, {false}) != ber::kAsnOk || !(back == pdu) ||
              engine2 != engine || context2 != context)
            std::abort();
        }
      }
    }
  }
  for (const usm::LocalKeys& k : keys) {
    ber::Message pdu;
    usm::OpenedMessage opened;
    ber::AsnError error = ber::kAsnOk;
    usm::openMessage(input, [&k](const ber::UsmParameters&) { return &k; }, &pdu, &opened, &error, {true});
  }
  return 0;
}
