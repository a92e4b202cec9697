/*
 * Counts the program's live worker threads in one atomic, raised when a LiveThreadMark is made and
 * lowered when it is destroyed.
 */
#include "platform/worker/live_threads.h"

#include <atomic>

namespace worker {
namespace {
std::atomic<int> liveThreads{0};
}  // namespace

int LiveThreads() { return liveThreads.load(); }

LiveThreadMark::LiveThreadMark() { ++liveThreads; }
LiveThreadMark::~LiveThreadMark() { --liveThreads; }

}  // namespace worker
