// The SNMP operations of the GUI: one variable, a list of variables in one
// request, and a get-next walk of a subtree, each on a CSNMPObject.
//
// Every operation opens its own session, sends, converts the answer into
// text (FormatSnmpValue) and closes the session before it returns; it blocks
// the calling thread meanwhile. None shows a message: the caller decides on
// the result code (snmp_result.h).
#pragma once

#include "snmp/request/snmp_object.h"
#include "snmp/request/snmp_result.h"

// One variable, m_strOid. Kind 1 get, 2 get-next (read community), 5 set
// (write community; m_nType and m_strSetValue give the value). After a
// successful get or get-next: m_strResultOid, m_strValue and m_nType. An
// answer of a version-2c agent that holds an exception (noSuchObject,
// noSuchInstance, endOfMibView) gives SNMP_RESULT_NO_ANSWER, as version 1's
// noSuchName does, with the exception's text and type in the record.
int SnmpRequest(CSNMPObject& record, int kind, SnmpRequestProfile profile = SnmpRequestProfile::Standard);

// Every identifier of m_arrOids in one get (kind 1) or get-next (kind 2)
// request with the read community. On success m_arrValues holds the value
// texts in the order of the response; on failure (an exception among the
// values included) it keeps what it held.
int SnmpRequestList(CSNMPObject& record, int kind);

// As SnmpRequestList, always a get whatever kind is passed, with its own
// timing.
int SnmpGetList(CSNMPObject& record, int kind = SNMP_KIND_GET);

// Get-next walk of the subtree below m_strOid with the read community. Each
// row appends "instance - value\n" to m_strCollected, the instance being the
// last sub-identifier of the returned name. Stops at the end of the subtree or
// of the agent's view (0), at a failed request or an error status (4), at an
// answer that does not advance (4), and when the calling thread's requests are
// abandoned (4, request_abandon.h): a stopped sweep's walk ends at its next
// request. It stops too at the first of the bounds that is reached (0, with
// the rows collected until then); *end, when given, says which ended it.
int SnmpWalkCollect(CSNMPObject& record, const SnmpWalkBounds& bounds = kSnmpProbeWalkBounds,
                    SnmpWalkEnd* end = nullptr);
