// Fuzz target: a datagram received by the SNMP session layer, taken as the
// answer to a request and turned into the GUI's values and texts.
// Input: 4 bytes of expected request id (little-endian), 1 byte of bindings
// asked, then the datagram.
#include <cstdint>
#include <cstring>
#include <string>

#include "mibdb/ber/snmp_message.h"
#include "platform/snmpmgr/snmp_mgr.h"
#include "platform/snmpmgr/snmp_mgr_answer.h"
#include "platform/snmpmgr/snmp_util.h"
#include "snmp/render/snmp_value_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  int32_t requestId = 0;
  std::memcpy(&requestId, data, 4);
  size_t asked = data[4];
  // The datagram as the answer of a version-1 session, of a version-2c one,
  // and of a version-2c getbulk (any number of bindings).
  ber::Message answer;
  if (!snmpmgr::decodeAnswer({data + 5, size - 5}, requestId, asked, &answer, SNMP_VERSION_1) &&
      !snmpmgr::decodeAnswer({data + 5, size - 5}, requestId, asked, &answer, SNMP_VERSION_2C) &&
      !snmpmgr::decodeAnswer({data + 5, size - 5}, requestId, snmpmgr::kAnyBindingCount, &answer, SNMP_VERSION_2C))
    return 0;
  SnmpVarBindList list{nullptr, 0};
  if (!snmpmgr::takeAnswerBindings(answer.bindings, &list)) return 0;
  for (uint32_t i = 0; i < list.len; ++i) {
    std::string text = FormatSnmpValue(list.list[i].name, list.list[i].value);
    char* name = nullptr;
    if (SnmpMgrOidToStr(&list.list[i].name, &name)) {
      AsnObjectIdentifier back{0, nullptr};
      // Every name the layer prints must read back (an empty name aside).
      if (list.list[i].name.idLength && (!SnmpMgrStrToOid(name, &back) || SnmpUtilOidCmp(&back, &list.list[i].name) != 0)) {
        __builtin_trap();
      }
      SnmpUtilOidFree(&back);
      SnmpUtilMemFree(name);
    }
    SnmpVarBind copy;
    if (SnmpUtilVarBindCpy(&copy, &list.list[i])) SnmpUtilVarBindFree(&copy);
  }
  SnmpUtilVarBindListFree(&list);
  return 0;
}
