#include "agents/discovery/discovery_control.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <condition_variable>

#include "agents/discovery/auto_discovery_page.h"

namespace {

// Signalled when the queued call has run or was dropped: the functor that
// holds the last reference is destroyed either way.
struct CallCompletion {
  std::mutex mutex;
  std::condition_variable cv;
  bool finished = false;
  bool ran = false;
};

struct CompletionGuard {
  std::shared_ptr<CallCompletion> completion;
  ~CompletionGuard() {
    {
      std::lock_guard lock(completion->mutex);
      completion->finished = true;
    }
    completion->cv.notify_all();
  }
};

bool onGuiThread() {
  auto* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

}  // namespace

void CDiscoveryControl::DetachPage() {
  std::lock_guard lock(pageMutex_);
  page_ = nullptr;
}

bool CDiscoveryControl::CallOnPage(const std::function<void(CAutoDiscoveryPage&)>& fn) {
  if (onGuiThread()) {
    CAutoDiscoveryPage* page;
    {
      std::lock_guard lock(pageMutex_);
      page = page_;
    }
    if (!page) return false;
    fn(*page);
    return true;
  }
  auto completion = std::make_shared<CallCompletion>();
  {
    // The call is queued under the lock, so the page cannot be destroyed
    // between the check and the posting; the lock is not held while waiting,
    // since the page's destructor takes it on the GUI thread.
    std::lock_guard lock(pageMutex_);
    if (!page_) return false;
    auto guard = std::make_shared<CompletionGuard>();
    guard->completion = completion;
    CAutoDiscoveryPage* page = page_;
    QMetaObject::invokeMethod(
        page,
        [page, &fn, guard] {
          fn(*page);
          std::lock_guard inner(guard->completion->mutex);
          guard->completion->ran = true;
        },
        Qt::QueuedConnection);
  }
  std::unique_lock lock(completion->mutex);
  completion->cv.wait(lock, [&] { return completion->finished; });
  return completion->ran;
}

void CDiscoveryControl::PostToPage(std::function<void(CAutoDiscoveryPage&)> fn) {
  std::lock_guard lock(pageMutex_);
  if (!page_) return;
  CAutoDiscoveryPage* page = page_;
  QMetaObject::invokeMethod(page, [page, fn = std::move(fn)] { fn(*page); }, Qt::QueuedConnection);
}
