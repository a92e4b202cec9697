/*
 * Grows a request's variable list by one converted name at a time, and turns a returned name into
 * text, the database's name first and the numeric text otherwise.
 */
#include "snmp/request/snmp_var_list.h"

#include <cstring>

#include "mibdb/ber/snmp_value.h"
#include "mibdb/db/mib.h"

int SnmpVarList::append(const std::string& oidText) {
  AsnObjectIdentifier oid{0, nullptr};
  if (!SnmpMgrStrToOid(oidText.c_str(), &oid)) return SNMP_RESULT_BAD_OID;
  // On a failed grow the old list stays valid, so only the converted name is freed.
  auto* grown = static_cast<SnmpVarBind*>(SnmpUtilMemReAlloc(list_.list, sizeof(SnmpVarBind) * (list_.len + 1)));
  if (!grown) {
    SnmpUtilOidFree(&oid);
    return SNMP_RESULT_NO_MEMORY;
  }
  list_.list = grown;
  SnmpVarBind& entry = list_.list[list_.len++];
  std::memset(&entry, 0, sizeof entry);
  entry.name = oid;
  entry.value.asnType = ASN_NULL;
  return SNMP_RESULT_OK;
}

std::string fullNameOf(const AsnObjectIdentifier& oid) {
  MibOid mib{oid.idLength, oid.ids};
  {
    MibLockGuard guard(mib_lock());
    if (const char* name = mib_oid_to_name(&mib, 0)) return name;
  }
  return ber::oidToText(oid.ids, oid.idLength);
}
