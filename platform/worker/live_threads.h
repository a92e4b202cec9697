// The number of worker threads of the whole program that have not ended yet.
//
// Every thread the toolkit starts counts itself here for its whole life, so
// a test can check that the threads of a window that is gone have ended.
#pragma once

namespace worker {

int LiveThreads();

// Held by a thread for its lifetime (the toolkit's threads hold one each).
class LiveThreadMark {
 public:
  LiveThreadMark();
  ~LiveThreadMark();
  LiveThreadMark(const LiveThreadMark&) = delete;
  LiveThreadMark& operator=(const LiveThreadMark&) = delete;
};

}  // namespace worker
