/*
 * Reads and writes one monitored-variable row through the archive in a fixed field order, clamping
 * the polling rate only when storing, and compares rows field by field.
 */
#include "workspace/monitor_data.h"

#include "workspace/c_archive.h"

int32_t CMonitorData::StoredPollingRate(int32_t rate) {
  // For example, 5 or 40000 are stored as 30, while 10 and 30000 are kept as they are.
  if (rate < kMinStoredPollingRate || rate > kMaxStoredPollingRate) return kFallbackPollingRate;
  return rate;
}

void CMonitorData::Serialize(CArchive& ar) {
  ar.Exchange(m_nState);
  ar.Exchange(m_nGraph);
  ar.Exchange(m_strOid);
  ar.Exchange(m_nType);
  ar.Exchange(m_strMultiInstance);
  ar.Exchange(m_strHostName);
  ar.Exchange(m_strIPAddress);
  ar.Exchange(m_strReadCommunity);
  ar.Exchange(m_strVariable);
  ar.Exchange(m_strFullVariable);
  ar.Exchange(m_strInterface);
  ar.Exchange(m_strInterfaceChoices);
  ar.Exchange(m_strValue);
  if (ar.IsStoring()) {
    ar.WriteInt(StoredPollingRate(m_nPollingRate));
    ar.WriteString("");  // spare text
    ar.WriteInt(0);      // spare integer
  } else {
    // A loaded rate is kept as read, without clamping; the spare text and integer are still read
    // so that the archive moves past them.
    m_nPollingRate = ar.ReadInt();
    ar.ReadString();
    ar.ReadInt();
  }
}

bool CMonitorData::operator==(const CMonitorData& o) const {
  // All fields that the file holds are compared; the two spares are not members, so they play no
  // part.
  return m_nState == o.m_nState && m_nGraph == o.m_nGraph && m_strOid == o.m_strOid &&
         m_nType == o.m_nType && m_strMultiInstance == o.m_strMultiInstance &&
         m_strHostName == o.m_strHostName && m_strIPAddress == o.m_strIPAddress &&
         m_strReadCommunity == o.m_strReadCommunity && m_strVariable == o.m_strVariable &&
         m_strFullVariable == o.m_strFullVariable && m_strInterface == o.m_strInterface &&
         m_strInterfaceChoices == o.m_strInterfaceChoices && m_strValue == o.m_strValue &&
         m_nPollingRate == o.m_nPollingRate;
}
