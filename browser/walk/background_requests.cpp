#include "browser/walk/background_requests.h"

#include <thread>

BackgroundRequests::BackgroundRequests() : shared_(std::make_shared<Shared>()) {}

void BackgroundRequests::Run(std::function<void()> work) {
  {
    std::lock_guard lock(shared_->mutex);
    ++shared_->running;
  }
  std::thread([shared = shared_, work = std::move(work)] {
    work();
    std::lock_guard lock(shared->mutex);
    --shared->running;
    shared->idle.notify_all();
  }).detach();
}

bool BackgroundRequests::WaitAll(std::chrono::milliseconds bound) {
  std::unique_lock lock(shared_->mutex);
  return shared_->idle.wait_for(lock, bound, [this] { return shared_->running == 0; });
}

int BackgroundRequests::Running() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->running;
}
