// The variable list of one request, built from identifier texts and released
// when the operation returns, whatever way it returns.
#pragma once

#include <string>

#include "platform/snmpmgr/snmp_mgr.h"
#include "platform/snmpmgr/snmp_util.h"
#include "snmp/request/request_abandon.h"
#include "snmp/request/snmp_result.h"

class SnmpVarList {
 public:
  SnmpVarList() = default;
  SnmpVarList(const SnmpVarList&) = delete;
  SnmpVarList& operator=(const SnmpVarList&) = delete;
  ~SnmpVarList() { SnmpUtilVarBindListFree(&list_); }

  // Converts the text and appends an entry with that name and a NULL value:
  // SNMP_RESULT_OK, SNMP_RESULT_BAD_OID or SNMP_RESULT_NO_MEMORY.
  int append(const std::string& oidText);

  SnmpVarBindList* get() { return &list_; }
  SnmpVarBind& operator[](uint32_t i) { return list_.list[i]; }
  uint32_t size() const { return list_.len; }

 private:
  SnmpVarBindList list_{nullptr, 0};
};

// An open session, closed when the operation returns. close() gives the
// close's result once; the destructor closes a session still open. The
// session takes the calling thread's abandon check (request_abandon.h).
class SnmpSessionGuard {
 public:
  explicit SnmpSessionGuard(LPSNMP_MGR_SESSION session) : session_(session) {
    SnmpApplyThreadAbandonCheck(session_);
  }
  SnmpSessionGuard(const SnmpSessionGuard&) = delete;
  SnmpSessionGuard& operator=(const SnmpSessionGuard&) = delete;
  ~SnmpSessionGuard() {
    if (session_) SnmpMgrClose(session_);
  }
  LPSNMP_MGR_SESSION get() const { return session_; }
  explicit operator bool() const { return session_ != nullptr; }
  bool close() {
    LPSNMP_MGR_SESSION s = session_;
    session_ = nullptr;
    return SnmpMgrClose(s);
  }

 private:
  LPSNMP_MGR_SESSION session_;
};

// The PDU type of a request kind; 0 (refused by SnmpMgrRequest) for others.
constexpr uint8_t pduTypeOfKind(int kind) {
  switch (kind) {
    case SNMP_KIND_GET: return SNMP_PDU_GET;
    case SNMP_KIND_GETNEXT: return SNMP_PDU_GETNEXT;
    case SNMP_KIND_SET: return SNMP_PDU_SET;
    default: return 0;
  }
}

// The returned variable's full name; the numeric text when the database has
// no answer (it cannot be loaded).
std::string fullNameOf(const AsnObjectIdentifier& oid);
