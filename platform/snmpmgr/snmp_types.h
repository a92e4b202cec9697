// The value model of the SNMP manager interface: identifiers, values,
// variable bindings and binding lists, with the type bytes and PDU types.
//
// These are plain C-layout structures handed between the session layer, the
// request layer and the value rendering. Memory inside them (identifier
// arrays, owned octet strings, binding arrays) is obtained with
// SnmpUtilMemAlloc / SnmpUtilMemReAlloc and released with the SnmpUtil...Free
// helpers (snmp_util.h).
#pragma once

#include <cstdint>

using AsnInteger32 = int32_t;
using AsnUnsigned32 = uint32_t;
using AsnCounter32 = uint32_t;
using AsnGauge32 = uint32_t;
using AsnTimeticks = uint32_t;

struct AsnCounter64 {
  uint64_t QuadPart;
};

// A byte string. When dynamic is true the value owns stream and releasing the
// value frees it; otherwise stream refers to bytes that someone else keeps
// alive for as long as the value is used.
struct AsnOctetString {
  uint8_t* stream;
  uint32_t length;
  bool dynamic;
};

// An object identifier: count and sub-identifiers, in the same layout as the
// MIB database's MibOid so identifiers pass between the two unchanged.
struct AsnObjectIdentifier {
  uint32_t idLength;
  uint32_t* ids;
};

using AsnBits = AsnOctetString;
using AsnSequence = AsnOctetString;
using AsnIPAddress = AsnOctetString;
using AsnOpaque = AsnOctetString;
using AsnObjectName = AsnObjectIdentifier;

// ASN.1 and SNMP application type bytes.
inline constexpr uint8_t ASN_INTEGER = 0x02;
inline constexpr uint8_t ASN_INTEGER32 = ASN_INTEGER;
inline constexpr uint8_t ASN_BITS = 0x03;
inline constexpr uint8_t ASN_OCTETSTRING = 0x04;
inline constexpr uint8_t ASN_NULL = 0x05;
inline constexpr uint8_t ASN_OBJECTIDENTIFIER = 0x06;
inline constexpr uint8_t ASN_SEQUENCE = 0x30;
inline constexpr uint8_t ASN_IPADDRESS = 0x40;
inline constexpr uint8_t ASN_COUNTER32 = 0x41;
inline constexpr uint8_t ASN_GAUGE32 = 0x42;
inline constexpr uint8_t ASN_TIMETICKS = 0x43;
inline constexpr uint8_t ASN_OPAQUE = 0x44;
inline constexpr uint8_t ASN_NSAPADDRESS = 0x45;
inline constexpr uint8_t ASN_COUNTER64 = 0x46;
inline constexpr uint8_t ASN_UNSIGNED32 = 0x47;
inline constexpr uint8_t SNMP_EXCEPTION_NOSUCHOBJECT = 0x80;
inline constexpr uint8_t SNMP_EXCEPTION_NOSUCHINSTANCE = 0x81;
inline constexpr uint8_t SNMP_EXCEPTION_ENDOFMIBVIEW = 0x82;

// PDU types handed to SnmpMgrRequest.
inline constexpr uint8_t SNMP_PDU_GET = 0xA0;
inline constexpr uint8_t SNMP_PDU_GETNEXT = 0xA1;
inline constexpr uint8_t SNMP_PDU_RESPONSE = 0xA2;
inline constexpr uint8_t SNMP_PDU_SET = 0xA3;
inline constexpr uint8_t SNMP_PDU_GETBULK = 0xA5;  // version 2c and 3 sessions only (SnmpMgrRequestBulk)

// Versions of a session (the version field of its messages).
inline constexpr int SNMP_VERSION_1 = 0;
inline constexpr int SNMP_VERSION_2C = 1;
inline constexpr int SNMP_VERSION_3 = 3;  // a session given a user (SnmpMgrSetUsm)

// Error status values of a response.
inline constexpr AsnInteger32 SNMP_ERRORSTATUS_NOERROR = 0;
inline constexpr AsnInteger32 SNMP_ERRORSTATUS_TOOBIG = 1;
inline constexpr AsnInteger32 SNMP_ERRORSTATUS_NOSUCHNAME = 2;
inline constexpr AsnInteger32 SNMP_ERRORSTATUS_BADVALUE = 3;
inline constexpr AsnInteger32 SNMP_ERRORSTATUS_READONLY = 4;
inline constexpr AsnInteger32 SNMP_ERRORSTATUS_GENERR = 5;

// One value: its type byte and, by type, the number, string or identifier.
struct AsnAny {
  uint8_t asnType;
  union {
    AsnInteger32 number;
    AsnUnsigned32 unsigned32;
    AsnCounter64 counter64;
    AsnOctetString string;
    AsnBits bits;
    AsnObjectIdentifier object;
    AsnSequence sequence;
    AsnIPAddress address;
    AsnCounter32 counter;
    AsnGauge32 gauge;
    AsnTimeticks ticks;
    AsnOpaque arbitrary;
  } asnValue;
};

using AsnObjectSyntax = AsnAny;

struct SnmpVarBind {
  AsnObjectName name;
  AsnObjectSyntax value;
};

struct SnmpVarBindList {
  SnmpVarBind* list;
  uint32_t len;
};
