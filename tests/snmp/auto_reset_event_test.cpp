/*
 * Checks AutoResetEvent: a set leaves one signal that the next wait takes, repeated sets do not
 * add up, reset withdraws a pending signal, and a wait returns false once its timeout has passed.
 * Other threads can wake a waiter, and one set releases only one of two waiting threads.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/events/auto_reset_event.h"

using namespace std::chrono_literals;

TEST(AutoResetEvent, SignalIsConsumedByOneWait) {
  AutoResetEvent event;
  EXPECT_FALSE(event.wait(0ms)) << "created not signalled";
  event.set();
  event.set();  // does not count up
  EXPECT_TRUE(event.wait(0ms)) << "a zero wait sees the signal";
  EXPECT_FALSE(event.wait(0ms)) << "and consumes it";
  event.set();
  event.reset();
  EXPECT_FALSE(event.wait(0ms)) << "reset takes the signal back";
  AutoResetEvent signalled(true);
  EXPECT_TRUE(signalled.wait(0ms));
}

TEST(AutoResetEvent, WaitTimesOutOrWakesOnSetFromAnotherThread) {
  AutoResetEvent event;
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(event.wait(30ms));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);

  auto waiter = std::async(std::launch::async, [&] { return event.wait(10s); });
  // The sleep gives the waiter time to start blocking, so set is likely to wake a thread that is
  // already waiting rather than leave a signal for it to find.
  std::this_thread::sleep_for(20ms);
  event.set();
  ASSERT_EQ(waiter.wait_for(5s), std::future_status::ready);
  EXPECT_TRUE(waiter.get());
  EXPECT_FALSE(event.wait(0ms)) << "the woken waiter consumed the signal";
}

TEST(AutoResetEvent, OneSetReleasesExactlyOneOfTwoWaiters) {
  AutoResetEvent event;
  auto a = std::async(std::launch::async, [&] { return event.wait(300ms); });
  auto b = std::async(std::launch::async, [&] { return event.wait(300ms); });
  std::this_thread::sleep_for(30ms);
  event.set();
  // Both waits give up after 300 ms, so the sum counts the waiters that took the signal: one,
  // never two.
  EXPECT_EQ(int(a.get()) + int(b.get()), 1);
}
