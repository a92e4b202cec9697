/*
 * Converts bindings between the manager interface's AsnAny/SnmpVarBind model and the codec's ber
 * types, and decides whether a decoded message is the answer. A request's bindings are built by
 * copying with toCodecBinding. An answer's bindings come back through takeAnswerBindings, which
 * uses fromCodecBinding to give each binding arrays and strings from the SnmpUtil allocator, so
 * callers release them with the SnmpUtil free functions. answerDecodeOptions and answerFits are
 * shared by decodeAnswer and by the manager's exchange hooks.
 */
#include "platform/snmpmgr/snmp_mgr_answer.h"

#include <cstring>

#include "platform/snmpmgr/snmp_util.h"

namespace snmpmgr {

bool toCodecValue(const AsnAny& value, ber::Value* out) {
  ber::ValueType type;
  if (value.asnType == ASN_NULL) {
    *out = ber::Value::makeNull();
    return true;
  }
  // A type byte the codec has no type for fails the value, and with it toCodecBinding.
  if (!ber::valueTypeOfTag(value.asnType, &type)) return false;
  if (type == ber::ValueType::Integer) {
    *out = ber::Value::makeInteger(value.asnValue.number);
  } else if (ber::holdsUnsigned32(type)) {
    *out = ber::Value::makeUnsigned(type, value.asnValue.unsigned32);
  } else if (type == ber::ValueType::Counter64) {
    *out = ber::Value::makeCounter64(value.asnValue.counter64.QuadPart);
  } else if (ber::holdsOctets(type)) {
    const AsnOctetString& s = value.asnValue.string;
    // A non-zero length with no stream is refused. Length 0 with a null stream gives empty octets.
    if (s.length && !s.stream) return false;
    *out = ber::Value::makeOctets(type, std::vector<uint8_t>(s.stream, s.stream + s.length));
  } else if (type == ber::ValueType::ObjectIdentifier) {
    const AsnObjectIdentifier& o = value.asnValue.object;
    if (o.idLength && !o.ids) return false;
    *out = ber::Value::makeOid(ber::Oid(o.ids, o.ids + o.idLength));
  } else {
    *out = ber::Value::makeNull(type);  // null and the exception values
  }
  return true;
}

bool toCodecBinding(const SnmpVarBind& binding, ber::VarBind* out) {
  if (binding.name.idLength && !binding.name.ids) return false;
  out->oid.assign(binding.name.ids, binding.name.ids + binding.name.idLength);
  return toCodecValue(binding.value, &out->value);
}

bool fromCodecBinding(const ber::VarBind& binding, SnmpVarBind* out) {
  // Zeroing first leaves every pointer null and every length 0, so the binding is empty whenever a
  // later step fails.
  std::memset(out, 0, sizeof *out);
  out->value.asnType = ASN_NULL;
  // This wraps the codec's array without copying it; SnmpUtilOidCpy gives the binding its own
  // array.
  AsnObjectIdentifier name{static_cast<uint32_t>(binding.oid.size()), const_cast<uint32_t*>(binding.oid.data())};
  if (!SnmpUtilOidCpy(&out->name, &name)) return false;

  const ber::Value& v = binding.value;
  AsnAny& any = out->value;
  // Types carrying no payload, such as null and the exception values, skip every branch below and
  // get only their tag.
  uint8_t tag = ber::valueTypeTag(v.type);
  if (v.type == ber::ValueType::Integer) {
    any.asnValue.number = v.integer;
  } else if (ber::holdsUnsigned32(v.type)) {
    any.asnValue.unsigned32 = v.unsigned32;
  } else if (v.type == ber::ValueType::Counter64) {
    any.asnValue.counter64.QuadPart = v.counter64;
  } else if (ber::holdsOctets(v.type)) {
    AsnOctetString& s = any.asnValue.string;
    s.stream = static_cast<uint8_t*>(SnmpUtilMemAlloc(v.octets.size()));
    if (!s.stream) {
      SnmpUtilVarBindFree(out);
      return false;
    }
    // Octets are copied only when there are any to copy.
    if (!v.octets.empty()) std::memcpy(s.stream, v.octets.data(), v.octets.size());
    s.length = static_cast<uint32_t>(v.octets.size());
    s.dynamic = true;
  } else if (v.type == ber::ValueType::ObjectIdentifier) {
    AsnObjectIdentifier source{static_cast<uint32_t>(v.oid.size()), const_cast<uint32_t*>(v.oid.data())};
    if (!SnmpUtilOidCpy(&any.asnValue.object, &source)) {
      SnmpUtilVarBindFree(out);
      return false;
    }
  }
  // A type with tag 0 is stored as ASN_NULL.
  any.asnType = tag ? tag : ASN_NULL;
  return true;
}

ber::DecodeOptions answerDecodeOptions(int version) {
  ber::DecodeOptions lenient;
  // Any version other than SNMP_VERSION_2C decodes as version 1.
  lenient.version = version == SNMP_VERSION_2C ? ber::kVersion2c : ber::kVersion1;
  // Agents that send a counter of 2^31 or more without its leading zero
  // octet are common; such values are read as the unsigned numbers they mean.
  lenient.strict = false;
  return lenient;
}

// For example, a get of 3 bindings answered with 2 is refused when the error status is 0 but taken
// when it is non-zero, and a getbulk with kAnyBindingCount takes any count.
bool answerFits(const ber::Message& message, size_t bindingsAsked) {
  if (message.type != ber::PduType::Response) return false;
  // A clean answer lists the variables asked; an error answer need not.
  return message.errorStatus != 0 || bindingsAsked == kAnyBindingCount || message.bindings.size() == bindingsAsked;
}

bool decodeAnswer(std::span<const uint8_t> datagram, int32_t requestId, size_t bindingsAsked, ber::Message* out,
                  int version) {
  if (ber::decodeMessage(datagram, out, answerDecodeOptions(version)) != ber::kAsnOk) return false;
  return out->requestId == requestId && answerFits(*out, bindingsAsked);
}

bool takeAnswerBindings(const std::vector<ber::VarBind>& bindings, SnmpVarBindList* variables) {
  // fresh.len counts only the bindings converted so far, so a failure frees exactly those (the
  // failing one has already emptied itself) and leaves *variables as it was.
  SnmpVarBindList fresh{nullptr, 0};
  if (!bindings.empty()) {
    fresh.list = static_cast<SnmpVarBind*>(SnmpUtilMemAlloc(sizeof(SnmpVarBind) * bindings.size()));
    if (!fresh.list) return false;
    for (const ber::VarBind& b : bindings) {
      if (!fromCodecBinding(b, &fresh.list[fresh.len])) {
        SnmpUtilVarBindListFree(&fresh);
        return false;
      }
      ++fresh.len;
    }
  }
  // The caller's old list is freed only after every answer binding has converted.
  SnmpUtilVarBindListFree(variables);
  *variables = fresh;
  return true;
}

}  // namespace snmpmgr
