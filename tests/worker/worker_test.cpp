// The worker toolkit: stop tokens end threads, shutdown is bounded, results
// reach the owner's thread by value and never after the owner has gone.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QTest>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/worker/background_calls.h"
#include "platform/worker/job_queue.h"
#include "platform/worker/live_threads.h"
#include "platform/worker/worker_mailbox.h"
#include "platform/worker/worker_thread.h"

using namespace std::chrono_literals;
using worker::BackgroundCalls;
using worker::WorkerMailbox;
using worker::WorkerThread;

namespace {

// One application for the whole test binary, made on first call; argc and argv are static because
// QCoreApplication keeps references to them for its lifetime.
QCoreApplication& app() {
  static int argc = 1;
  static char name[] = "worker_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication instance(argc, argv);
  return instance;
}

TEST(WorkerThreadTest, StopTokenEndsTheThreadAndShutdownJoinsIt) {
  // Threads are counted from this start, since other tests may still have some alive.
  const int before = worker::LiveThreads();
  auto loops = std::make_shared<std::atomic<int>>(0);
  {
    WorkerThread thread;
    thread.Start([loops](std::stop_token stop) {
      while (!stop.stop_requested()) {
        ++*loops;
        std::this_thread::sleep_for(1ms);
      }
    });
    // Waiting for a first loop proves the thread is running before it is counted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return *loops > 0; }, 5000));
    EXPECT_EQ(worker::LiveThreads(), before + 1);
    EXPECT_FALSE(thread.Finished());
  }
  // Leaving the scope destroyed the thread object, which stopped and joined it before the count
  // was taken.
  EXPECT_EQ(worker::LiveThreads(), before);
}

TEST(WorkerThreadTest, AThreadThatIgnoresTheStopIsLeftAfterTheBoundedWait) {
  auto release = std::make_shared<std::atomic<bool>>(false);
  const int before = worker::LiveThreads();
  WorkerThread thread;
  thread.Start([release](std::stop_token) {
    while (!release->load()) std::this_thread::sleep_for(1ms);
  });
  const auto start = std::chrono::steady_clock::now();
  // The thread never looks at its stop token, so Shutdown gives up after 50 ms and returns false;
  // the 2 s bound shows it does not wait longer.
  EXPECT_FALSE(thread.Shutdown(50ms));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  // Releasing the loop lets the abandoned thread end by itself, and the count falls back.
  release->store(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return worker::LiveThreads() == before; }, 5000)) << worker::LiveThreads();
}

TEST(BackgroundCallsTest, ContinuationRunsOnTheOwnersThreadWithTheResult) {
  // Continuations arrive as posted events, so an application must exist.
  app();
  QObject owner;
  BackgroundCalls calls(&owner);
  std::thread::id workerId, continuationId;
  int answer = 0;
  // The body runs on a worker and returns a continuation; only the continuation touches answer, on
  // the owner's thread.
  calls.Run([&answer, &workerId, &continuationId](std::stop_token) -> BackgroundCalls::Continuation {
    workerId = std::this_thread::get_id();
    const int value = 7;
    return [value, &answer, &continuationId] {
      answer = value;
      continuationId = std::this_thread::get_id();
    };
  });
  // The wait spins the event loop, which delivers the continuation; InFlight reaching 0 is taken
  // as the whole call being done.
  ASSERT_TRUE(QTest::qWaitFor([&] { return calls.InFlight() == 0; }, 5000)) << calls.InFlight();
  EXPECT_EQ(answer, 7);
  EXPECT_EQ(continuationId, std::this_thread::get_id());
  EXPECT_NE(workerId, std::this_thread::get_id());
}

TEST(BackgroundCallsTest, DestroyedOwnerStopsItsCallsAndDropsTheirContinuations) {
  app();
  const int before = worker::LiveThreads();
  bool continued = false;
  auto stopped = std::make_shared<std::atomic<bool>>(false);
  {
    QObject owner;
    BackgroundCalls calls(&owner);
    // The body only leaves its loop once a stop is requested, which happens here only through the
    // owner going away.
    calls.Run([stopped, &continued](std::stop_token stop) -> BackgroundCalls::Continuation {
      while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
      stopped->store(true);
      return [&continued] { continued = true; };
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return worker::LiveThreads() == before + 1; }, 5000))
        << worker::LiveThreads();
  }
  // The stop was seen before the scope ended, so the owner's destruction stopped and joined the
  // thread.
  EXPECT_TRUE(stopped->load());
  EXPECT_EQ(worker::LiveThreads(), before);
  // Even after pending events are run, the continuation the stopped call returned is never called.
  QCoreApplication::processEvents();
  EXPECT_FALSE(continued);
}

TEST(JobQueueTest, JobsComeInOrderAndAStopWakesTheWaitingWorker) {
  auto queue = std::make_shared<worker::JobQueue<int>>();
  auto taken = std::make_shared<std::vector<int>>();
  auto mutex = std::make_shared<std::mutex>();
  auto ended = std::make_shared<std::atomic<bool>>(false);
  WorkerThread thread;
  // Jobs pushed before the worker starts are taken first, in push order.
  queue->Push(1);
  queue->Push(2);
  thread.Start([queue, taken, mutex, ended](std::stop_token stop) {
    // Pop blocks while the queue is empty and gives an empty optional once a stop is requested,
    // ending the loop.
    while (std::optional<int> job = queue->Pop(stop)) {
      std::lock_guard lock(*mutex);
      taken->push_back(*job);
    }
    ended->store(true);
  });
  queue->Push(3);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        std::lock_guard lock(*mutex);
        return taken->size() == 3;
      },
      5000));
  EXPECT_EQ(*taken, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(ended->load()) << "an empty queue keeps the worker waiting";
  queue->Push(4);
  // Clear drops job 4 if the worker has not taken it yet; Size is 0 right after.
  queue->Clear();
  EXPECT_EQ(queue->Size(), 0u);
  // Shutdown requests the stop that wakes the waiting Pop, and returns true once the thread has
  // ended.
  EXPECT_TRUE(thread.Shutdown());
  EXPECT_TRUE(ended->load());
}

TEST(WorkerMailboxTest, PostsAfterCloseAreDropped) {
  app();
  QObject receiver;
  // The worker thread keeps its own copy of the shared mailbox tied to receiver.
  auto mailbox = WorkerMailbox::For(&receiver);
  int delivered = 0;
  // Deliver from another thread hands 5 to the callback, which the wait below lets run.
  std::thread([mailbox, &delivered] { mailbox->Deliver(5, [&delivered](int v) { delivered += v; }); }).join();
  ASSERT_TRUE(QTest::qWaitFor([&] { return delivered == 5; }, 5000)) << delivered;
  mailbox->Close();
  // After Close, Post returns false and its callable never runs, even once events are processed.
  EXPECT_FALSE(mailbox->Post([&delivered] { delivered = -1; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(delivered, 5);
}

}  // namespace
