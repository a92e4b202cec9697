#include "platform/worker/worker_thread.h"

#include "platform/worker/live_threads.h"

namespace worker {

WorkerThread::~WorkerThread() { Shutdown(); }

void WorkerThread::Start(Body body) {
  Shutdown();
  done_ = std::make_shared<Done>();
  auto mark = std::make_shared<LiveThreadMark>();
  thread_ = std::jthread([done = done_, mark = std::move(mark), body = std::move(body)](std::stop_token stop) mutable {
    body(stop);
    // The body's captures go before the thread says it is done, so that a
    // joined thread has let go of everything it held.
    body = nullptr;
    {
      std::lock_guard lock(done->mutex);
      done->done = true;
    }
    done->cv.notify_all();
    mark.reset();
  });
}

void WorkerThread::RequestStop() {
  if (thread_.joinable()) thread_.request_stop();
}

bool WorkerThread::Wait(std::chrono::milliseconds bound) {
  if (!thread_.joinable()) return true;
  bool ended = false;
  {
    std::unique_lock lock(done_->mutex);
    ended = done_->cv.wait_for(lock, bound, [this] { return done_->done; });
  }
  if (ended) thread_.join();
  return ended;
}

bool WorkerThread::Shutdown(std::chrono::milliseconds bound) {
  if (!thread_.joinable()) return true;
  thread_.request_stop();
  if (Wait(bound)) return true;
  // Held by what cannot be stopped; it owns its state and ends by itself.
  thread_.detach();
  return false;
}

void WorkerThread::Join() {
  if (thread_.joinable()) thread_.join();
}

bool WorkerThread::Finished() const {
  if (!done_) return true;
  std::lock_guard lock(done_->mutex);
  return done_->done;
}

}  // namespace worker
