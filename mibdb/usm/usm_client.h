// Version-3 requests to an agent: the non-authoritative side of the
// User-based Security Model over the shared request/retry exchange.
//
// A request to an agent whose engine is not known yet first discovers it
// (an empty request that the agent answers with a report carrying its
// engine ID, boots and time). The keys of the user are localized to that
// engine once and cached. The request then goes out sealed at the user's
// level; the answer is taken only from the agent's address and port, with
// the message id sent, and a response only at that level with a good digest
// (anything else is dropped and counted, never shown). A notInTimeWindow
// report resynchronises the clock from the report and the request goes once
// more; an unknownEngineID report discovers the engine again, once. Every
// other report ends the request with its cause (usmProblemText). An authPriv
// request left unanswered is followed by one authNoPriv probe: an
// authenticated answer to it means the agent could not decrypt the request.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "mibdb/ber/snmp_message.h"
#include "mibdb/transport/snmp_exchange.h"
#include "mibdb/usm/usm_security.h"

namespace usm {

// What the engine of each agent is and the keys of each user there, kept
// from one request to the next.
class UsmEngineCache {
 public:
  // The engine at the address and port; nullptr before it was discovered.
  EngineClock* engine(const UdpEndpoint& agent);
  EngineClock& remember(const UdpEndpoint& agent, EngineClock clock);
  void forget(const UdpEndpoint& agent);
  // The user's keys localized to the engine, derived on first use.
  const LocalKeys& keys(const UsmUser& user, const std::string& engineId);
  void clear();

 private:
  // Few agents per process; a list compares endpoints by their own equality.
  std::vector<std::pair<UdpEndpoint, EngineClock>> engines_;
  std::map<std::pair<uint64_t, std::string>, LocalKeys> keys_;
};

// Who a request is sent as.
struct UsmTarget {
  const UsmUser* user = nullptr;
  std::string contextName;
  std::string contextEngineId;  // empty: the agent's own engine
};

enum class UsmProblem {
  None,                // answered (or the exchange's outcome says what went wrong)
  EncodeFailed,        // the request could not be sealed (encodeError)
  NoEngineId,          // the agent answered discovery without an engine ID
  UnknownUser,
  WrongDigest,
  DecryptionError,
  UnsupportedSecLevel,
  UnknownEngineId,     // after discovering the engine again
  NotInTimeWindow,     // after resynchronising once
  UnknownContext,
  OtherReport,         // reportOid says which
};

struct UsmRequestResult {
  SnmpExchangeResult exchange;  // of the last exchange run
  UsmProblem problem = UsmProblem::None;
  ber::AsnError encodeError = ber::kAsnOk;
  ber::Oid reportOid;
  int exchanges = 0;  // discovery and retries included
};

// The message for a problem, naming its cause; empty for None.
std::string usmProblemText(const UsmRequestResult& result, const std::string& userName);

// The report counters of RFC 3412 and 3414 by their identifiers.
UsmProblem problemOfReport(const ber::Oid& oid);

class UsmClient {
 public:
  explicit UsmClient(UsmEngineCache* cache);

  // Runs one request of the PDU (its request id as given) to exchange.agent
  // as the target's user. `exchange` gives transport, agent, timing, hooks,
  // receive room and decode options; its request, requestId and opener are
  // set here. *answer holds the response when the outcome is Answered and
  // the problem None.
  UsmRequestResult run(SnmpExchange exchange, const UsmTarget& target, const ber::Message& pdu, ber::Message* answer);

  UsmEngineCache& cache() { return *cache_; }

 private:
  bool discover(SnmpExchange exchange, int32_t requestId, ber::Message* answer, UsmRequestResult* result);
  bool agentAuthenticates(SnmpExchange exchange, const UsmUser& user, const LocalKeys& keys, EngineClock& clock,
                          const std::string& contextName, int32_t requestId, ber::Message* answer);

  UsmEngineCache* cache_;
  int32_t nextMsgId_;
  uint64_t saltCounter_;
  std::vector<uint8_t> scratch_;
  std::vector<uint8_t> room_;
};

}  // namespace usm
