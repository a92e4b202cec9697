// One agent of the workspace: one row of the Agents page's list.
#pragma once

#include <cstdint>
#include <string>

#include "workspace/c_object.h"

class CSNMPAgent : public CObject {
 public:
  static constexpr const char* kClassName = "CSNMPAgent";

  // Declaration order is storage order.
  int32_t m_nMonitor = 0;         // 1 when the status thread watches the agent
  int32_t m_nSNMP = 0;            // 1 when the address answered SNMP
  std::string m_strIfDescr;       // one line per interface: index, " - ", description
  std::string m_strHostName;
  std::string m_strIPAddress;     // dotted-decimal IPv4 address
  std::string m_strReadCommunity;
  std::string m_strWriteCommunity;
  std::string m_strContact;       // sysContact
  std::string m_strLocation;      // sysLocation
  std::string m_strDescription;   // sysDescr

  const char* GetClassName() const override { return kClassName; }
  void Serialize(CArchive& ar) override;

  bool operator==(const CSNMPAgent& other) const;
};
