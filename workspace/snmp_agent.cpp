/*
 * Reads or writes the ten agent fields through one archive in declaration order, the same sequence
 * in both directions, and compares two agents field by field.
 */
#include "workspace/snmp_agent.h"

#include "workspace/c_archive.h"

void CSNMPAgent::Serialize(CArchive& ar) {
  ar.Exchange(m_nMonitor);
  ar.Exchange(m_nSNMP);
  ar.Exchange(m_strIfDescr);
  ar.Exchange(m_strHostName);
  ar.Exchange(m_strIPAddress);
  ar.Exchange(m_strReadCommunity);
  ar.Exchange(m_strWriteCommunity);
  ar.Exchange(m_strContact);
  ar.Exchange(m_strLocation);
  ar.Exchange(m_strDescription);
}

bool CSNMPAgent::operator==(const CSNMPAgent& o) const {
  // Every field that Serialize exchanges is compared, and no other.
  return m_nMonitor == o.m_nMonitor && m_nSNMP == o.m_nSNMP && m_strIfDescr == o.m_strIfDescr &&
         m_strHostName == o.m_strHostName && m_strIPAddress == o.m_strIPAddress &&
         m_strReadCommunity == o.m_strReadCommunity &&
         m_strWriteCommunity == o.m_strWriteCommunity && m_strContact == o.m_strContact &&
         m_strLocation == o.m_strLocation && m_strDescription == o.m_strDescription;
}
