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
  worker::JobQueue<uint32_t> lookups;
  // The rest, under the mutex.
  std::mutex mutex;
  std::unordered_map<uint32_t, std::string> names;
  std::unordered_set<uint32_t> queued;  // waiting or being looked up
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

std::string CHostNameCache::Find(uint32_t address) {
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
  while (std::optional<uint32_t> address = s.lookups.Pop(stop)) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = *address;
    char host[NI_MAXHOST] = "";
    std::string name;
    if (::getnameinfo(reinterpret_cast<sockaddr*>(&sa), sizeof sa, host, sizeof host, nullptr, 0, NI_NAMEREQD) == 0)
      name = host;
    char dotted[INET_ADDRSTRLEN] = "";
    ::inet_ntop(AF_INET, &sa.sin_addr, dotted, sizeof dotted);
    std::lock_guard<std::mutex> lock(s.mutex);
    // The addresses still queued stay queued when the names start over.
    if (s.names.size() >= CHostNameCache::kMaxNames) s.names.clear();
    s.names[*address] = name;
    s.queued.erase(*address);
    if (!name.empty() && s.found.size() < CHostNameCache::kMaxNames) s.found.emplace_back(dotted, name);
  }
}

}  // namespace
