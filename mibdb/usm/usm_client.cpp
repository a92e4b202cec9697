/*
 * Runs SNMPv3 requests as a non-authoritative USM engine. UsmClient::run finds or discovers the
 * agent's EngineClock in a shared UsmEngineCache, takes the user's localized keys from it, seals
 * the PDU and hands the datagram to RunSnmpExchange with a RequestOpener, which accepts only a
 * reply carrying the same msgId at the expected level. Report answers are mapped to a UsmProblem
 * by problemOfReport and may lead to one resynchronisation and one rediscovery before the result
 * is returned. The message-id and salt counters live in the client, so successive requests never
 * reuse a salt.
 */
#include "mibdb/usm/usm_client.h"

#include <algorithm>

#include "mibdb/ber/ber_limits.h"

namespace usm {

namespace {

// The largest message we take, announced in msgMaxSize: what UDP over IPv4 carries.
constexpr int32_t kOurMaxMessageSize = 65507;

// usmStats (1.3.6.1.6.3.15.1.1), snmpMPDStats (1.3.6.1.6.3.11.2.1) and
// snmpTargetMIB's context counters (1.3.6.1.6.3.12.1).
bool under(const ber::Oid& oid, std::initializer_list<uint32_t> prefix, uint32_t* leaf) {
  // The OID must have at least one arc past the prefix, and leaf is that arc: for
  // 1.3.6.1.6.3.15.1.1.2.0 under the usmStats prefix, leaf is 2.
  if (oid.size() < prefix.size() + 1 || !std::equal(prefix.begin(), prefix.end(), oid.begin())) return false;
  *leaf = oid[prefix.size()];
  return true;
}

// Takes a datagram as the answer to one sealed message.
class RequestOpener final : public SnmpMessageOpener {
 public:
  // user_ is kept by reference, so the user must outlive the opener; keys_ and clock_ may be null,
  // and then no key lookup succeeds and only unauthenticated messages can open.
  RequestOpener(int32_t msgId, SecurityLevel level, const UsmUser& user, const LocalKeys* keys, EngineClock* clock,
                ber::DecodeOptions options)
      : msgId_(msgId), level_(level), user_(user), keys_(keys), clock_(clock), options_(options) {}

  Verdict open(std::span<const uint8_t> datagram, ber::Message* answer, ber::AsnError* error) override {
    // Keys are offered only when the message names this request's user and the cached engine ID,
    // so a message for another user or engine cannot authenticate with them.
    const KeyLookup lookup = [this](const ber::UsmParameters& usm) -> const LocalKeys* {
      if (!keys_ || !clock_ || usm.userName != user_.name || usm.engineId != clock_->engineId) return nullptr;
      return keys_;
    };
    const OpenStatus status = openMessage(datagram, lookup, answer, &opened_, error, options_);
    // The msgId is tested before the status, so a decodable message for some other request is
    // reported as OtherMessage rather than Unauthentic, whatever its security.
    if (status == OpenStatus::Undecodable && opened_.header.msgId != msgId_) return Verdict::Undecodable;
    if (opened_.header.msgId != msgId_) return Verdict::OtherMessage;
    if (status == OpenStatus::Undecodable) return Verdict::Undecodable;
    if (status != OpenStatus::Opened) return Verdict::Unauthentic;
    const uint8_t flags = opened_.header.flags & (ber::kFlagAuth | ber::kFlagPriv);
    // A report may come at a lower level (the agent could not authenticate
    // the request); every other answer comes at the level asked.
    if (answer->type != ber::PduType::Report && flags != securityFlags(level_)) return Verdict::Unauthentic;
    // Only an authenticated message may move the engine clock, so unauthenticated boots and time
    // values are never trusted.
    if ((flags & ber::kFlagAuth) && clock_) clock_->advance(opened_.header.usm.engineBoots, opened_.header.usm.engineTime);
    return Verdict::Opened;
  }

  const OpenedMessage& opened() const { return opened_; }

 private:
  int32_t msgId_;
  SecurityLevel level_;
  const UsmUser& user_;
  const LocalKeys* keys_;
  EngineClock* clock_;
  ber::DecodeOptions options_;
  OpenedMessage opened_;
};

}  // namespace

// A linear scan with the endpoint's own equality; remember() keeps at most one entry for each
// endpoint.
EngineClock* UsmEngineCache::engine(const UdpEndpoint& agent) {
  for (auto& [endpoint, clock] : engines_)
    if (endpoint == agent) return &clock;
  return nullptr;
}

EngineClock& UsmEngineCache::remember(const UdpEndpoint& agent, EngineClock clock) {
  // A known agent has its clock replaced in place, so the returned reference and earlier pointers
  // to that entry stay valid.
  if (EngineClock* known = engine(agent)) return *known = std::move(clock);
  engines_.emplace_back(agent, std::move(clock));
  return engines_.back().second;
}

void UsmEngineCache::forget(const UdpEndpoint& agent) {
  std::erase_if(engines_, [&](const auto& e) { return e.first == agent; });
}

// Keys are cached by user id and engine ID, and localizeUser runs only on a miss; references into
// the std::map remain valid after later insertions but not after clear().
const LocalKeys& UsmEngineCache::keys(const UsmUser& user, const std::string& engineId) {
  auto key = std::make_pair(user.id, engineId);
  auto it = keys_.find(key);
  if (it == keys_.end()) it = keys_.emplace(std::move(key), localizeUser(user, asBytes(engineId))).first;
  return it->second;
}

void UsmEngineCache::clear() {
  engines_.clear();
  // Key material is overwritten before the entries are dropped.
  for (auto& [key, k] : keys_) {
    wipe(k.authKey);
    wipe(k.privKey);
  }
  keys_.clear();
}

// Example: 1.3.6.1.6.3.15.1.1.2.0 gives leaf 2 and NotInTimeWindow; 1.3.6.1.6.3.12.1.4.0 gives
// UnknownContext; an empty OID matches neither prefix and gives OtherReport.
UsmProblem problemOfReport(const ber::Oid& oid) {
  uint32_t leaf = 0;
  if (under(oid, {1, 3, 6, 1, 6, 3, 15, 1, 1}, &leaf)) {
    switch (leaf) {
      case 1: return UsmProblem::UnsupportedSecLevel;
      case 2: return UsmProblem::NotInTimeWindow;
      case 3: return UsmProblem::UnknownUser;
      case 4: return UsmProblem::UnknownEngineId;
      case 5: return UsmProblem::WrongDigest;
      case 6: return UsmProblem::DecryptionError;
      default: break;
    }
  }
  if (under(oid, {1, 3, 6, 1, 6, 3, 12, 1}, &leaf) && (leaf == 4 || leaf == 5)) return UsmProblem::UnknownContext;
  return UsmProblem::OtherReport;
}

std::string usmProblemText(const UsmRequestResult& r, const std::string& userName) {
  switch (r.problem) {
    case UsmProblem::None: return {};
    case UsmProblem::EncodeFailed: return "Could not encode SNMPv3 message: " + ber::asnErrorText(r.encodeError);
    case UsmProblem::NoEngineId: return "The agent did not tell its engine ID (SNMPv3 discovery failed).";
    case UsmProblem::UnknownUser: return "Unknown user name: the agent has no user \"" + userName + "\".";
    case UsmProblem::WrongDigest: return "Wrong digest: check the authentication password.";
    case UsmProblem::DecryptionError: return "Decryption error: check the privacy password.";
    case UsmProblem::UnsupportedSecLevel:
      return "Unsupported security level: the agent does not take user \"" + userName + "\" at this level.";
    case UsmProblem::UnknownEngineId: return "Unknown engine ID: the agent refused the engine ID sent.";
    case UsmProblem::NotInTimeWindow: return "Not in time window: the agent's clock could not be synchronised.";
    case UsmProblem::UnknownContext: return "Unknown context: the agent has no such context.";
    case UsmProblem::OtherReport: {
      std::string dotted;
      // The arcs are joined with dots, so {1, 3, 6} becomes "1.3.6".
      for (size_t i = 0; i < r.reportOid.size(); ++i) dotted += (i ? "." : "") + std::to_string(r.reportOid[i]);
      return "Report from agent: " + dotted;
    }
  }
  // Reached only for a value outside the enumerators.
  return {};
}

UsmClient::UsmClient(UsmEngineCache* cache)
    : cache_(cache), scratch_(ber::kPacketRoom), room_(ber::kPacketRoom + 512) {
  // The first four random bytes seed the message id and the other eight seed the salt counter.
  uint8_t seed[12] = {};
  randomBytes(seed);
  // Masking to 30 bits and adding 1 puts the first id in 1 to 0x40000000, so it is never zero and
  // has room to grow before INT32_MAX.
  nextMsgId_ = static_cast<int32_t>(((uint32_t{seed[0]} << 24) | (uint32_t{seed[1]} << 16) | (uint32_t{seed[2]} << 8) |
                                     seed[3]) &
                                    0x3FFFFFFF) +
               1;
  saltCounter_ = 0;
  // Bytes 4 to 11 are packed big-endian into the 64-bit salt counter.
  for (int i = 4; i < 12; ++i) saltCounter_ = (saltCounter_ << 8) | seed[i];
}

bool UsmClient::discover(SnmpExchange x, int32_t requestId, ber::Message* answer, UsmRequestResult* result) {
  ber::V3Header header;
  header.msgId = nextMsgId_++;
  header.maxSize = kOurMaxMessageSize;
  header.flags = ber::kFlagReportable;
  ber::Message probe;
  probe.version = ber::kVersion3;
  probe.type = ber::PduType::Get;
  probe.requestId = requestId;
  std::span<const uint8_t> datagram;
  // The discovery probe is sealed with no keys, no context and salt 0, so it carries no user and
  // no security.
  if (ber::AsnError e = sealMessage(header, LocalKeys{}, {}, {}, probe, 0, scratch_, room_, &datagram)) {
    result->problem = UsmProblem::EncodeFailed;
    result->encodeError = e;
    return false;
  }
  static const UsmUser nobody;
  // With no keys or clock, the opener accepts only unauthenticated messages, and the report
  // answering discovery comes below any other level.
  RequestOpener opener(header.msgId, SecurityLevel::NoAuthNoPriv, nobody, nullptr, nullptr, x.decode);
  x.request = datagram;
  x.requestId = requestId;
  x.opener = &opener;
  result->exchange = RunSnmpExchange(x, answer);
  ++result->exchanges;
  // On failure problem stays None; result->exchange says what went wrong.
  if (result->exchange.outcome != SnmpExchangeOutcome::Answered) return false;
  const ber::UsmParameters& usm = opener.opened().header.usm;
  // The engine ID is taken from the USM header of the answer, whatever its PDU.
  if (usm.engineId.empty()) {
    result->problem = UsmProblem::NoEngineId;
    return false;
  }
  EngineClock clock;
  clock.engineId = usm.engineId;
  clock.boots = usm.engineBoots;
  clock.time = usm.engineTime;
  clock.heardAt = std::chrono::steady_clock::now();
  // *answer now holds the discovery answer and not a response to the caller's PDU.
  cache_->remember(x.agent, std::move(clock));
  return true;
}

// An agent drops a request it cannot decrypt without a word (net-snmp's
// does). When it answers the same user without privacy, with a good digest,
// it is there and the authentication key is right: the privacy key is not.
bool UsmClient::agentAuthenticates(SnmpExchange x, const UsmUser& user, const LocalKeys& keys, EngineClock& clock,
                                   const std::string& contextName, int32_t requestId, ber::Message* answer) {
  ber::V3Header header;
  header.msgId = nextMsgId_;
  // The id wraps from INT32_MAX back to 1 and never reaches zero or a negative value.
  nextMsgId_ = nextMsgId_ == INT32_MAX ? 1 : nextMsgId_ + 1;
  header.maxSize = kOurMaxMessageSize;
  header.flags = ber::kFlagAuth | ber::kFlagReportable;
  header.usm.engineId = clock.engineId;
  header.usm.engineBoots = clock.boots;
  header.usm.engineTime = clock.timeNow();
  header.usm.userName = user.name;
  ber::Message probe;
  probe.version = ber::kVersion3;
  probe.type = ber::PduType::Get;
  probe.requestId = requestId;
  std::span<const uint8_t> datagram;
  if (sealMessage(header, keys, clock.engineId, contextName, probe, 0, scratch_, room_, &datagram) != ber::kAsnOk)
    return false;
  RequestOpener opener(header.msgId, SecurityLevel::AuthNoPriv, user, &keys, &clock, x.decode);
  x.request = datagram;
  x.requestId = requestId;
  x.opener = &opener;
  // Only one try is made, so the probe adds at most one timeout to a request that already timed
  // out.
  x.retries = 0;
  // A report at a lower level is accepted by the opener, so the auth flag must also be checked to
  // prove the agent verified the digest.
  return RunSnmpExchange(x, answer).outcome == SnmpExchangeOutcome::Answered &&
         (opener.opened().header.flags & ber::kFlagAuth);
}

UsmRequestResult UsmClient::run(SnmpExchange x, const UsmTarget& target, const ber::Message& pdu,
                                ber::Message* answer) {
  UsmRequestResult result;
  const UsmUser& user = *target.user;
  bool resynchronised = false;
  bool rediscovered = false;
  // The loop ends after at most three sealed requests: the first, one after resynchronisation and
  // one after rediscovery.
  for (;;) {
    // The clock is looked up again on every pass, because forget() in an earlier pass drops the
    // entry.
    EngineClock* clock = cache_->engine(x.agent);
    if (!clock) {
      // Discovery failure returns with the discovery's exchange result and any problem it set.
      if (!discover(x, pdu.requestId, answer, &result)) return result;
      clock = cache_->engine(x.agent);
    }
    const LocalKeys& keys = cache_->keys(user, clock->engineId);
    ber::V3Header header;
    header.msgId = nextMsgId_;
    nextMsgId_ = nextMsgId_ == INT32_MAX ? 1 : nextMsgId_ + 1;
    header.maxSize = kOurMaxMessageSize;
    header.flags = securityFlags(user.level()) | ber::kFlagReportable;
    header.usm.engineId = clock->engineId;
    // Boots and time are sent only when authenticating; a noAuthNoPriv request leaves them at
    // their defaults.
    if (user.level() != SecurityLevel::NoAuthNoPriv) {
      header.usm.engineBoots = clock->boots;
      header.usm.engineTime = clock->timeNow();
    }
    header.usm.userName = user.name;
    std::span<const uint8_t> datagram;
    ber::Message scopedPdu = pdu;
    scopedPdu.version = ber::kVersion3;
    const std::string& contextEngineId = target.contextEngineId.empty() ? clock->engineId : target.contextEngineId;
    // The salt counter advances on every sealing, resynchronised resends included, so no two
    // encryptions by this client share a salt.
    if (ber::AsnError e = sealMessage(header, keys, contextEngineId, target.contextName, scopedPdu, saltCounter_++,
                                      scratch_, room_, &datagram)) {
      result.problem = UsmProblem::EncodeFailed;
      result.encodeError = e;
      return result;
    }
    RequestOpener opener(header.msgId, user.level(), user, &keys, clock, x.decode);
    // The sealed request goes out through a copy, so x stays as given for the authNoPriv probe.
    SnmpExchange sealed = x;
    sealed.request = datagram;
    sealed.requestId = pdu.requestId;
    sealed.opener = &opener;
    result.exchange = RunSnmpExchange(sealed, answer);
    ++result.exchanges;
    // result.exchange keeps the timed-out exchange; only the problem records what the probe
    // showed.
    if (result.exchange.outcome == SnmpExchangeOutcome::TimedOut && user.level() == SecurityLevel::AuthPriv &&
        agentAuthenticates(x, user, keys, *clock, target.contextName, pdu.requestId, answer)) {
      result.problem = UsmProblem::DecryptionError;
      return result;
    }
    // A non-report answer returns with problem None, and any failed exchange returns with its
    // outcome.
    if (result.exchange.outcome != SnmpExchangeOutcome::Answered || answer->type != ber::PduType::Report)
      return result;

    // With no bindings the OID is empty, which gives OtherReport.
    result.reportOid = answer->bindings.empty() ? ber::Oid{} : answer->bindings.front().oid;
    result.problem = problemOfReport(result.reportOid);
    const ber::UsmParameters& usm = opener.opened().header.usm;
    // The clock is taken from the report only when the report comes from the cached engine, and
    // only once per run.
    if (result.problem == UsmProblem::NotInTimeWindow && !resynchronised && usm.engineId == clock->engineId) {
      resynchronised = true;
      clock->boots = usm.engineBoots;
      clock->time = usm.engineTime;
      clock->heardAt = std::chrono::steady_clock::now();
      result.problem = UsmProblem::None;
      continue;
    }
    // Forgetting the agent makes the next pass discover its engine again.
    if (result.problem == UsmProblem::UnknownEngineId && !rediscovered) {
      rediscovered = true;
      cache_->forget(x.agent);
      result.problem = UsmProblem::None;
      continue;
    }
    return result;
  }
}

}  // namespace usm
