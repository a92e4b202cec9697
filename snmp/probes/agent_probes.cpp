/*
 * Runs the fixed SNMP gets and walks asked of an agent and reads their answers into workspace
 * records. The counter probes share one request record: prepareCounterRequest resets its agent,
 * community and OID list, and askInstance appends one column.instance per value asked. After the
 * list request, the answers are read back by position into the sample's fields, so the order of
 * the askInstance calls must match the order of the fields. Each probe returns 1 for
 * SNMP_RESULT_OK and 0 otherwise.
 */
#include "snmp/probes/agent_probes.h"

#include <cstdio>
#include <ctime>

#include "workspace/workspace_lists.h"
#include "snmp/request/snmp_request.h"

namespace {

// An empty community falls back to "public". The reference returned points either at the argument
// or at a function-local static.
const std::string& communityOrPublic(const std::string& community) {
  static const std::string kPublic = "public";
  return community.empty() ? kPublic : community;
}

void prepareCounterRequest(CSNMPObject& record, const CSNMPAgent& agent) {
  record.m_nType = 6;
  record.m_strAgent = agent.m_strIPAddress;
  record.m_strReadCommunity = communityOrPublic(agent.m_strReadCommunity);
  // Clearing the list lets one record be reused across probes without old OIDs piling up.
  record.m_arrOids.clear();
}

void askInstance(CSNMPObject& record, const char* column, const std::string& index) {
  // Column .1.3.6.1.2.1.2.2.1.10 with index "3" gives .1.3.6.1.2.1.2.2.1.10.3.
  record.m_arrOids.push_back(std::string(column) + "." + index);
}

// A counter text as "%u" reads it; the field keeps its value when the text
// does not begin with a number.
void readCounter(const std::string& text, uint32_t* field) {
  unsigned value = 0;
  // "%u" skips leading spaces and stops at the first non-digit, so " 42abc" reads 42; a text such
  // as "noSuchInstance" leaves the field unchanged.
  if (std::sscanf(text.c_str(), "%u", &value) == 1) *field = value;
}

}  // namespace

// Unlike the counter probes, an empty community is passed on as it is, not replaced by "public".
int ProbeSysObjectId(const std::string& address, const std::string& community, bool fast) {
  CSNMPObject record;
  record.m_strOid = ".1.3.6.1.2.1.1.2.0";
  record.m_nType = 6;
  record.m_strAgent = address;
  record.m_strReadCommunity = community;
  auto profile = fast ? SnmpRequestProfile::ProbeFast : SnmpRequestProfile::ProbeThorough;
  return SnmpRequest(record, SNMP_KIND_GET, profile) == SNMP_RESULT_OK ? 1 : 0;
}

int GetSystemGroup(CSNMPObject& record) {
  record.m_arrOids = {".1.3.6.1.2.1.1.4.0", ".1.3.6.1.2.1.1.6.0", ".1.3.6.1.2.1.1.1.0"};
  // Uses the caller's record as it is; only its OID list is replaced.
  return SnmpGetList(record, SNMP_KIND_GET) == SNMP_RESULT_OK ? 1 : 0;
}

int GetInterfaceDescriptions(const CSNMPAgent& agent, std::string& text, SnmpWalkEnd* end) {
  CSNMPObject record;
  record.m_strAgent = agent.m_strIPAddress;
  record.m_strReadCommunity = communityOrPublic(agent.m_strReadCommunity);
  record.m_strOid = ".1.3.6.1.2.1.2.2.1.2";
  // On failure, both text and the pending agent are left untouched.
  if (SnmpWalkCollect(record, kSnmpProbeWalkBounds, end) != SNMP_RESULT_OK) return 0;
  text = record.m_strCollected;
  PendingAgent().SetInterfaceDescriptions(text);
  return 1;
}

int GetTrafficCounters(CSNMPObject& record, const CSNMPAgent& agent, CMibData& sample, const std::string& index) {
  prepareCounterRequest(record, agent);
  askInstance(record, ".1.3.6.1.2.1.2.2.1.10", index);  // ifInOctets
  askInstance(record, ".1.3.6.1.2.1.2.2.1.16", index);  // ifOutOctets
  // ifSpeed is asked for only until a reading has set it. Once m_nCurSpeed is nonzero, two values
  // come back and the speed field keeps its value.
  if (sample.m_nCurSpeed == 0) askInstance(record, ".1.3.6.1.2.1.2.2.1.5", index);  // ifSpeed
  int code = SnmpRequestList(record, SNMP_KIND_GET);
  if (code == SNMP_RESULT_OK) {
    sample.m_nCurTime = static_cast<int32_t>(std::time(nullptr));
    uint32_t* fields[] = {&sample.m_nCurInOctets, &sample.m_nCurOutOctets, &sample.m_nCurSpeed};
    // Values are matched to fields by position, and the loop stops at the shorter list, so a short
    // answer leaves the later fields as they were.
    for (size_t i = 0; i < record.m_arrValues.size() && i < std::size(fields); ++i) {
      readCounter(record.m_arrValues[i], fields[i]);
    }
  }
  // The answers are cleared after success and failure alike, so the shared record carries none
  // into the next probe.
  record.m_arrValues.clear();
  return code == SNMP_RESULT_OK ? 1 : 0;
}

int GetErrorCounters(CSNMPObject& record, const CSNMPAgent& agent, CMibData& sample, const std::string& index) {
  prepareCounterRequest(record, agent);
  // The order of these six columns must match the slots of m_arrCurErrors, since the answers are
  // copied back by position.
  for (const char* column : {".1.3.6.1.2.1.2.2.1.14", ".1.3.6.1.2.1.2.2.1.20", ".1.3.6.1.2.1.2.2.1.11",
                             ".1.3.6.1.2.1.2.2.1.12", ".1.3.6.1.2.1.2.2.1.17", ".1.3.6.1.2.1.2.2.1.18"}) {
    askInstance(record, column, index);
  }
  int code = SnmpRequestList(record, SNMP_KIND_GET);
  if (code == SNMP_RESULT_OK) {
    for (size_t i = 0; i < record.m_arrValues.size() && i < sample.m_arrCurErrors.size(); ++i) {
      readCounter(record.m_arrValues[i], &sample.m_arrCurErrors[i]);
    }
  }
  record.m_arrValues.clear();
  return code == SNMP_RESULT_OK ? 1 : 0;
}
