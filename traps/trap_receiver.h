// The trap receiver: a thread of its own that listens on one UDP port, over
// IPv4 and IPv6, for version-1 traps, version-2c traps and informs from any
// sender, answers informs (to the sender's address and port), and describes
// each notification (names and values from the MIB database) before it lands
// in a mailbox that the GUI thread empties.
//
// Version-3 traps and informs are taken for the SNMPv3 users given
// (SetUsers), as usm::UsmNotificationReceiver opens and answers them, with
// the engine ID and boots given (SetEngine) for informs. A version-3 message
// that fails authentication or decryption, or comes from a user not given,
// is dropped and counted (Unauthentic), never listed.
//
// Every datagram is bounded: one larger than kMaxDatagram is dropped, the
// codec checks every length and offset, and the mailbox keeps at most
// kMaxPending records (the oldest go, counted as dropped), so a flood can
// neither grow memory nor make the GUI thread's share of the work grow.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "mibdb/usm/usm_notification_receiver.h"
#include "platform/worker/worker_thread.h"

class UdpSocket;
struct UdpEndpoint;
#include "traps/host_name_cache.h"
#include "traps/trap_record.h"

class CTrapReceiver {
 public:
  static constexpr size_t kMaxDatagram = 65507;
  static constexpr size_t kMaxPending = 10000;
  // How often the thread looks at its stop token while no datagram comes.
  static constexpr int kStopCheckMs = 100;

  CTrapReceiver() = default;
  ~CTrapReceiver();
  CTrapReceiver(const CTrapReceiver&) = delete;
  CTrapReceiver& operator=(const CTrapReceiver&) = delete;

  // Binds the first port of the list that can be had (all local addresses;
  // IPv6 beside IPv4 where the system has it)
  // and starts the thread. False when none could be bound; Error() then says
  // why for the last one tried.
  bool Start(const std::vector<uint16_t>& ports);
  // Stops the thread and joins it (it sees the stop within kStopCheckMs).
  void Stop();
  bool Running() const { return thread_.Started(); }
  uint16_t Port() const { return port_; }
  const std::string& Error() const { return error_; }

  // Takes every record received since the last call (oldest first).
  std::vector<CTrapRecord> TakePending();
  // Records the mailbox had to drop because nobody took them in time.
  uint64_t DroppedInMailbox() const { return inbox_->mailboxDrops.load(); }
  // Datagrams that were not a well-formed trap or inform.
  uint64_t Rejected() const { return inbox_->rejected.load(); }
  // The receiver's identity as the authoritative engine of informs; given
  // before the first Start (the default: usm::stableEngineId, boots 1). Its
  // clock runs from the first Start on, across restarts of the thread.
  void SetEngine(std::string engineId, int32_t boots);
  // The SNMPv3 users whose notifications are taken; the thread takes them
  // before the next datagram.
  void SetUsers(std::vector<usm::UsmUser> users);
  // Version-3 messages dropped because they failed authentication or
  // decryption or came from an unknown user.
  uint64_t Unauthentic() const { return inbox_->unauthentic.load(); }
  // Host names found after their first traps were listed (address text, name).
  std::vector<std::pair<std::string, std::string>> TakeFoundNames() { return inbox_->names.TakeFound(); }

 private:
  // What the thread fills, shared with it, so that it stays while the
  // thread runs.
  struct Inbox {
    std::mutex mutex;
    std::deque<CTrapRecord> pending;
    std::atomic<uint64_t> mailboxDrops{0};
    std::atomic<uint64_t> rejected{0};
    std::atomic<uint64_t> unauthentic{0};
    CHostNameCache names;
    // Users given and not yet taken by the thread (under mutex).
    std::vector<usm::UsmUser> newUsers;
    bool usersChanged = false;
    // Made at the first Start; used by the thread only while it runs.
    std::unique_ptr<usm::UsmNotificationReceiver> usmReceiver;
  };

  // A version-3 datagram: answered through the socket when it asks an
  // answer; true when *message is a trap or inform of a known user to list.
  static bool TakeVersion3(UdpSocket& socket, Inbox& inbox, const UdpEndpoint& from,
                           std::span<const uint8_t> datagram, ber::Message* message, std::string* user);

  // The thread's body: receives on the socket until a stop is requested.
  static void Run(UdpSocket& socket, Inbox& inbox, std::stop_token stop);

  uint16_t port_ = 0;
  std::string error_;
  std::string engineId_;
  int32_t boots_ = 1;
  std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
  worker::WorkerThread thread_;
};
