#include "traps/host_name_cache.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

struct CHostNameCache::State {
  std::mutex mutex;
  std::condition_variable wake;
  bool stop = false;
  std::unordered_map<uint32_t, std::string> names;
  std::unordered_set<uint32_t> queued;
  std::deque<uint32_t> queue;
  std::vector<std::pair<std::string, std::string>> found;
};

namespace {

void lookUp(const std::shared_ptr<CHostNameCache::State>& s);

}  // namespace

CHostNameCache::CHostNameCache() : state_(std::make_shared<State>()) {
  // The thread owns a reference to the state, so it may outlive the cache.
  std::thread([s = state_] { lookUp(s); }).detach();
}

CHostNameCache::~CHostNameCache() { Stop(); }

void CHostNameCache::Stop() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->stop = true;
  state_->wake.notify_all();
}

std::string CHostNameCache::Find(uint32_t address) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  auto known = state_->names.find(address);
  if (known != state_->names.end()) return known->second;
  if (!state_->queued.count(address) && state_->queue.size() < kMaxQueued) {
    state_->queued.insert(address);
    state_->queue.push_back(address);
    state_->wake.notify_one();
  }
  return {};
}

std::vector<std::pair<std::string, std::string>> CHostNameCache::TakeFound() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return std::exchange(state_->found, {});
}

namespace {

void lookUp(const std::shared_ptr<CHostNameCache::State>& s) {
  std::unique_lock<std::mutex> lock(s->mutex);
  while (true) {
    s->wake.wait(lock, [&] { return s->stop || !s->queue.empty(); });
    if (s->stop) return;
    const uint32_t address = s->queue.front();
    s->queue.pop_front();
    lock.unlock();
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = address;
    char host[NI_MAXHOST] = "";
    std::string name;
    if (::getnameinfo(reinterpret_cast<sockaddr*>(&sa), sizeof sa, host, sizeof host, nullptr, 0, NI_NAMEREQD) == 0)
      name = host;
    char dotted[INET_ADDRSTRLEN] = "";
    ::inet_ntop(AF_INET, &sa.sin_addr, dotted, sizeof dotted);
    lock.lock();
    if (s->names.size() >= CHostNameCache::kMaxNames) {
      s->names.clear();
      s->queued.clear();
      for (uint32_t waiting : s->queue) s->queued.insert(waiting);
    }
    s->names[address] = name;
    s->queued.erase(address);
    if (!name.empty() && s->found.size() < CHostNameCache::kMaxNames) s->found.emplace_back(dotted, name);
  }
}

}  // namespace
