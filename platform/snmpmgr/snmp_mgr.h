// The SNMP manager interface: sessions with one agent over UDP, in SNMP
// version 1 unless SnmpMgrSetVersion makes them version 2c.
//
// A session holds the agent's resolved address, the community, the timeout
// of one try, the number of retries and the transport its datagrams go over.
// SnmpMgrRequest sends one request and waits for its answer through the
// exchange shared with zuzavi's engine (mibdb/transport/snmp_exchange.h):
// each try waits the timeout, then the request is sent again, up to the
// retries. An answer counts only when it comes from the agent's address and
// port, is a response, carries the request id sent and decodes cleanly;
// anything else is dropped and the wait goes on.
//
// The agent text is a dotted IPv4 address or a host name, optionally followed
// by ":port", or an IPv6 address, bare or as "[address]" or
// "[address]:port". A name is asked at its IPv4 address, or at its IPv6 one
// when it has none. Without a port the agent is asked on the default port of
// the session settings.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>

#include "mibdb/transport/snmp_transport.h"
#include "platform/snmpmgr/snmp_types.h"

struct SnmpMgrSession;
using LPSNMP_MGR_SESSION = SnmpMgrSession*;

// What a session is being opened with, handed to the maker of its transport.
struct SnmpSessionOpening {
  std::string agent;      // the agent text as given
  std::string community;
  int timeoutMs = 0;      // as given
  int retries = 0;
  UdpEndpoint address;    // what the agent text resolved to
};

// Makes the transport of a session being opened; nullptr fails the open.
using SnmpTransportMaker = std::function<std::unique_ptr<SnmpTransport>(const SnmpSessionOpening&)>;

// The transport the sessions use unless told otherwise: a UDP socket
// connected to the agent, so that the kernel reports a closed port on the
// agent's host at once instead of the session waiting out every retry.
// nullptr when no socket can be had.
std::unique_ptr<SnmpTransport> SnmpMgrUdpTransport(const SnmpSessionOpening& opening);

// How sessions reach agents.
struct SnmpSessionSettings {
  uint16_t defaultPort = 161;        // of an agent text without ":port"
  SnmpTransportMaker makeTransport;  // empty: SnmpMgrUdpTransport
  // When above 0, the longest a try of a session waits, whatever timeout
  // its opener asked: tests against silent agents pass the pages' timeouts
  // of seconds in milliseconds this way.
  int longestTryMs = 0;
};

// The settings the environment asks for: the port in OIDSCOPE_SNMP_PORT
// (1 to 65535) as the default port when it is set, else 161; UDP.
SnmpSessionSettings SnmpSessionSettingsFromEnvironment();

// The settings of the sessions SnmpMgrOpen opens from now on; sessions
// already open keep theirs. Until this is called the process has those of
// the environment, read once, when the first session is opened.
void SnmpMgrSetSessionSettings(SnmpSessionSettings settings);
SnmpSessionSettings SnmpMgrSessionSettings();

// Opens a session with the process's session settings; nullptr when the
// agent text does not resolve to an IPv4 address or no transport can be had.
// The timeout is in milliseconds.
LPSNMP_MGR_SESSION SnmpMgrOpen(const char* agent, const char* community, int timeoutMs, int retries);
// As above, with the settings given.
LPSNMP_MGR_SESSION SnmpMgrOpen(const char* agent, const char* community, int timeoutMs, int retries,
                               const SnmpSessionSettings& settings);

// Sends a request of the PDU type (SNMP_PDU_GET, SNMP_PDU_GETNEXT or
// SNMP_PDU_SET) for the bindings of *variables. True when an answer came: the
// bindings of *variables are then replaced by those of the answer and the
// error status and index are set. False when no answer came within the
// retries, or the request could not be encoded or sent; *variables is then
// unchanged.
bool SnmpMgrRequest(LPSNMP_MGR_SESSION session, uint8_t pduType, SnmpVarBindList* variables,
                    AsnInteger32* errorStatus, AsnInteger32* errorIndex);

// Gives the session a check that its requests ask every few milliseconds
// while they wait for an answer: once it answers true, the pending request is
// abandoned at once and SnmpMgrRequest gives false, as if no answer had come.
// This is how a stopped walk ends without waiting out the timeout and
// retries. The check runs on the requesting thread; an empty function
// removes it.
void SnmpMgrSetAbandonCheck(LPSNMP_MGR_SESSION session, std::function<bool()> check);
// The same for a worker's stop token: the requests are abandoned once a stop
// is requested on it.
void SnmpMgrSetAbandonCheck(LPSNMP_MGR_SESSION session, std::stop_token stop);

// Makes the session's requests version 1 (SNMP_VERSION_1, the default) or
// version 2c (SNMP_VERSION_2C); only answers of that version are taken.
// False for another version or no session.
bool SnmpMgrSetVersion(LPSNMP_MGR_SESSION session, int version);
// The session's version; SNMP_VERSION_1 for no session.
int SnmpMgrGetVersion(LPSNMP_MGR_SESSION session);

// The retries of the session's next requests (below 0 counts as 0), and the
// retries it had; -1 for no session.
int SnmpMgrSetRetries(LPSNMP_MGR_SESSION session, int retries);

// Sends a getbulk (version 2c sessions only) for the bindings of *variables:
// the first nonRepeaters get one successor each, the others up to
// maxRepetitions successors each. True when an answer came: *variables then
// holds the answer's bindings, however many (rows of the repeated variables
// follow the non-repeaters, one binding per repeated variable in each row).
// False as for SnmpMgrRequest, and for a version-1 session or counts below 0.
bool SnmpMgrRequestBulk(LPSNMP_MGR_SESSION session, int nonRepeaters, int maxRepetitions,
                        SnmpVarBindList* variables, AsnInteger32* errorStatus, AsnInteger32* errorIndex);

// Closes the session and releases it. False when its transport could not be
// closed cleanly (the session is released all the same).
bool SnmpMgrClose(LPSNMP_MGR_SESSION session);

// Dotted decimal text (with or without a leading dot) to identifier; the
// identifier gets its own array (release with SnmpUtilOidFree). False for
// anything else: empty parts, non-digits, a sub-identifier above 4294967295,
// more than 128 sub-identifiers, no sub-identifier at all.
bool SnmpMgrStrToOid(const char* text, AsnObjectIdentifier* oid);

// Identifier to dotted decimal text with a leading dot (".1.3.6.1.2.1.1.1.0"),
// the form SnmpMgrStrToOid reads back. *text is allocated with
// SnmpUtilMemAlloc; the caller releases it with SnmpUtilMemFree.
bool SnmpMgrOidToStr(const AsnObjectIdentifier* oid, char** text);
