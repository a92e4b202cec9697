/*
 * Wraps the system ICMP socket so that each send records its destination in an EchoRecord before
 * forwarding. Receives and the socket's other queries pass through unchanged. The record's vector
 * is guarded by a mutex, because its sockets may send from other threads. factory() opens one
 * system socket per call and returns nullptr when that open fails, leaving failure as
 * OpenSystemIcmpSocket filled it.
 */
#include "recording_icmp.h"

#include <arpa/inet.h>

namespace {

class RecordingSocket : public IcmpSocket {
 public:
  RecordingSocket(std::unique_ptr<IcmpSocket> real, std::shared_ptr<EchoRecord> record)
      : real_(std::move(real)), record_(std::move(record)) {}
  bool send(uint32_t address, const uint8_t* message, size_t length) override {
    // Recorded before the real send, so a destination appears even when the send fails.
    record_->add(address);
    return real_->send(address, message, length);
  }
  long receive(uint8_t* buffer, size_t capacity, uint32_t* from, int timeoutMs) override {
    return real_->receive(buffer, capacity, from, timeoutMs);
  }
  bool includesIpHeader() const override { return real_->includesIpHeader(); }
  uint16_t identifier() const override { return real_->identifier(); }

 private:
  std::unique_ptr<IcmpSocket> real_;
  std::shared_ptr<EchoRecord> record_;
};

}  // namespace

void EchoRecord::add(uint32_t address) {
  std::lock_guard lock(mutex_);
  sent_.push_back(address);
}

std::vector<std::string> EchoRecord::destinations() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (uint32_t a : sent_) {
    in_addr in{};
    in.s_addr = a;
    // s_addr holds the address exactly as send received it. The text is copied at once from
    // inet_ntoa's static buffer, while the lock is held.
    out.push_back(::inet_ntoa(in));
  }
  return out;
}

void EchoRecord::clear() {
  std::lock_guard lock(mutex_);
  sent_.clear();
}

IcmpSocketFactory EchoRecord::factory() {
  // The record must outlive the sockets: a non-owning alias of this object.
  std::shared_ptr<EchoRecord> self(std::shared_ptr<EchoRecord>{}, this);
  return [self](IcmpOpenFailure* failure) -> std::unique_ptr<IcmpSocket> {
    auto real = OpenSystemIcmpSocket(failure);
    if (!real) return nullptr;
    return std::make_unique<RecordingSocket>(std::move(real), self);
  };
}
