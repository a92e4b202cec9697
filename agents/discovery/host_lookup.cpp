#include "agents/discovery/host_lookup.h"

#include <QHostAddress>
#include <QHostInfo>
#include <arpa/inet.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

#include "agents/discovery/discovery_steps.h"
#include "platform/worker/worker_thread.h"
#include "workspace/shell_api/stored_text.h"

namespace {

struct Answer {
  bool ok = false;
  std::string name;      // the host name, a stored text
  uint32_t address = 0;  // the first IPv4 address, network byte order
};

Answer lookUp(bool byName, const std::string& text) {
  const QHostInfo info = QHostInfo::fromName(FromStoredText(text));
  Answer answer;
  if (info.error() != QHostInfo::NoError) return answer;
  for (const QHostAddress& a : info.addresses()) {
    if (a.protocol() == QAbstractSocket::IPv4Protocol) {
      answer.address = htonl(a.toIPv4Address());
      answer.ok = true;
      break;
    }
  }
  answer.name = ToStoredText(info.hostName());
  // A reverse lookup that finds no name answers with the address itself.
  if (!byName && QHostAddress(info.hostName()).protocol() == QAbstractSocket::IPv4Protocol) answer.ok = false;
  return answer;
}

// Where the lookup's thread leaves its answer; shared with that thread, which
// may outlive the wait.
struct AnswerSlot {
  std::mutex mutex;
  std::condition_variable_any arrived;
  std::optional<Answer> answer;
};

std::optional<Answer> lookUpUntilStopped(std::stop_token stop, bool byName, const std::string& text) {
  if (stop.stop_requested()) return std::nullopt;
  auto slot = std::make_shared<AnswerSlot>();
  worker::WorkerThread lookup;
  lookup.Start([slot, byName, text](std::stop_token) {
    Answer answer = lookUp(byName, text);
    {
      std::lock_guard lock(slot->mutex);
      slot->answer = std::move(answer);
    }
    slot->arrived.notify_all();
  });
  std::optional<Answer> answer;
  {
    std::unique_lock lock(slot->mutex);
    slot->arrived.wait(lock, stop, [&] { return slot->answer.has_value(); });
    answer = slot->answer;
  }
  if (!answer) {
    // Stopped: the lookup is left to end by itself.
    lookup.Shutdown(std::chrono::milliseconds(0));
    return std::nullopt;
  }
  lookup.Wait(worker::WorkerThread::kShutdownWait);
  return answer;
}

}  // namespace

bool ResolveName(std::stop_token stop, const std::string& name, uint32_t* address) {
  const std::optional<Answer> answer = lookUpUntilStopped(stop, true, name);
  if (!answer || !answer->ok) return false;
  *address = answer->address;
  return true;
}

bool ResolveAddress(std::stop_token stop, uint32_t address, std::string* name) {
  const std::optional<Answer> answer = lookUpUntilStopped(stop, false, DottedText(address));
  if (!answer || !answer->ok) return false;
  *name = answer->name;
  return true;
}
