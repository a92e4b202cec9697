/*
 * Looks up host names for trap senders on a worker thread. Find checks the name map under the
 * mutex; an address that is neither known nor already queued is marked queued and pushed, as long
 * as the queue holds fewer than kMaxQueued. The thread pops addresses and calls getnameinfo
 * outside the lock. It then stores the result in the map, empty when there is no name, and puts
 * each real name in the found list that TakeFound empties. Because a failed lookup is stored as
 * empty, Find does not queue that address again until the map starts over.
 */
#include "traps/host_name_cache.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "platform/worker/job_queue.h"

struct CHostNameCache::State {
  // Addresses waiting for their lookup, oldest first.
  worker::JobQueue<std::string> lookups;
  // The rest, under the mutex.
  std::mutex mutex;
  std::unordered_map<std::string, std::string> names;
  // Keeps an address from being pushed twice while its lookup is pending.
  std::unordered_set<std::string> queued;  // waiting or being looked up
  std::vector<std::pair<std::string, std::string>> found;
};

namespace {

void lookUp(CHostNameCache::State& s, std::stop_token stop);

}  // namespace

CHostNameCache::CHostNameCache() : state_(std::make_shared<State>()) {
  // The thread owns a reference to the state, so it may outlive the cache.
  thread_.Start([s = state_](std::stop_token stop) { lookUp(*s, stop); });
}

CHostNameCache::~CHostNameCache() { Stop(); }

void CHostNameCache::Stop() { thread_.Shutdown(kStopWait); }

std::string CHostNameCache::Find(const std::string& address) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  auto known = state_->names.find(address);
  if (known != state_->names.end()) return known->second;
  if (!state_->queued.count(address) && state_->lookups.Size() < kMaxQueued) {
    state_->queued.insert(address);
    state_->lookups.Push(address);
  }
  return {};
}

std::vector<std::pair<std::string, std::string>> CHostNameCache::TakeFound() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return std::exchange(state_->found, {});
}

namespace {

void lookUp(CHostNameCache::State& s, std::stop_token stop) {
  while (std::optional<std::string> address = s.lookups.Pop(stop)) {
    sockaddr_storage sa{};
    socklen_t length = 0;
    auto* four = reinterpret_cast<sockaddr_in*>(&sa);
    auto* six = reinterpret_cast<sockaddr_in6*>(&sa);
    // Text that parses as neither family leaves length at zero, so no lookup is made and the name
    // stays empty.
    if (::inet_pton(AF_INET, address->c_str(), &four->sin_addr) == 1) {
      four->sin_family = AF_INET;
      length = sizeof(sockaddr_in);
    } else if (::inet_pton(AF_INET6, address->c_str(), &six->sin6_addr) == 1) {
      six->sin6_family = AF_INET6;
      length = sizeof(sockaddr_in6);
    }
    char host[NI_MAXHOST] = "";
    std::string name;
    // NI_NAMEREQD makes an address without a name fail instead of coming back as its numeric form.
    if (length != 0 &&
        ::getnameinfo(reinterpret_cast<sockaddr*>(&sa), length, host, sizeof host, nullptr, 0, NI_NAMEREQD) == 0)
      name = host;
    std::lock_guard<std::mutex> lock(s.mutex);
    // The addresses still queued stay queued when the names start over.
    if (s.names.size() >= CHostNameCache::kMaxNames) s.names.clear();
    s.names[*address] = name;
    s.queued.erase(*address);
    if (!name.empty() && s.found.size() < CHostNameCache::kMaxNames) s.found.emplace_back(*address, name);
  }
}

}  // namespace
