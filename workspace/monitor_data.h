// One monitored variable of the workspace: one row of the Graph page's list.
#pragma once

#include <cstdint>
#include <string>

#include "workspace/c_object.h"

class CMonitorData : public CObject {
 public:
  static constexpr const char* kClassName = "CMonitorData";

  // Polling rates outside this range are written to the file as
  // kFallbackPollingRate.
  static constexpr int32_t kMinStoredPollingRate = 10;
  static constexpr int32_t kMaxStoredPollingRate = 30000;
  static constexpr int32_t kFallbackPollingRate = 30;

  // Storage order (the two spare fields, written empty and 0, come last).
  int32_t m_nState = 0;            // 1: network-performance point; else a variable point
  int32_t m_nGraph = 0;            // the "Graph" check box
  std::string m_strOid;            // identifier without instance
  int32_t m_nType = 0;             // type byte of the first read value
  std::string m_strMultiInstance;  // "S" or "M"
  std::string m_strHostName;
  std::string m_strIPAddress;
  std::string m_strReadCommunity;
  std::string m_strVariable;       // the name as shown ("MIB Variable")
  std::string m_strFullVariable;   // full name ("Full Mib Variable")
  std::string m_strInterface;      // chosen interface entry, or "None"
  std::string m_strInterfaceChoices;  // the agent's interface-description text
  std::string m_strValue;          // last value ("Get Value")
  int32_t m_nPollingRate = 0;      // seconds

  // The polling rate as the file keeps it.
  static int32_t StoredPollingRate(int32_t rate);

  const char* GetClassName() const override { return kClassName; }
  void Serialize(CArchive& ar) override;

  bool operator==(const CMonitorData& other) const;
};
