/*
 * Tests the utilization and error-ratio figures that the network performance probe computes from
 * two readings of interface counters. Each case starts from a sample that has already seen one
 * reading, sets the current counters, then checks the returned figure and the state left for the
 * next call. That state includes the copy of the current counters into the previous ones, and the
 * restart marks that make the first good reading after a failure only re-base.
 */
#include <gtest/gtest.h>

#include <functional>

#include "snmp/probes/network_performance.h"

namespace {

// A sample that has seen one reading already: previous values set, times
// equal (so the nominal interval applies), no restart marks.
CMibData sampleAfterOneReading() {
  CMibData s;
  s.Reset(1000);
  return s;
}

TEST(NetworkPerformance, UtilizationFromTwoReadings) {
  struct Case {
    const char* what;
    std::function<void(CMibData&)> prepare;
    int read;
    int interval;
    // The figures follow octets × 8 / seconds as a truncated percent of speed: the first case
    // gives (750,000 + 500,000) × 8 / 10 = 1,000,000 bit/s, 10% of 10 Mbit/s; 4,000,000,000 × 8 /
    // 10 against 4,294,967,295 gives 74.5, kept as 74.
    uint32_t expected;
  } cases[] = {
      {"differences 750000 and 500000 over 10 s at 10 Mbit/s",
       [](CMibData& s) { s.m_nCurInOctets = 750000; s.m_nCurOutOctets = 500000; s.m_nCurSpeed = 10000000; }, 1, 10, 10},
      {"elapsed seconds replace the nominal interval",
       [](CMibData& s) {
         // A current time of 1005 puts 5 s after the previous reading, so the same 1,250,000
         // octets make 2,000,000 bit/s, 20% of 10 Mbit/s.
         s.m_nCurInOctets = 750000; s.m_nCurOutOctets = 500000; s.m_nCurSpeed = 10000000; s.m_nCurTime = 1005;
       }, 1, 10, 20},
      {"speed 0 keeps the previous figure",
       [](CMibData& s) { s.m_nCurInOctets = 750000; s.m_nPrevUtilization = 37; }, 1, 10, 37},
      {"a figure above 100 keeps the previous one",
       [](CMibData& s) {
         // 12,625,000 × 8 / 10 is 10,100,000 bit/s, 101% of 10 Mbit/s, so the previous 42 stands.
         s.m_nCurInOctets = 12625000; s.m_nCurSpeed = 10000000; s.m_nPrevUtilization = 42;
       }, 1, 10, 42},
      {"exactly 100 is kept",
       [](CMibData& s) { s.m_nCurInOctets = 12500000; s.m_nCurSpeed = 10000000; }, 1, 10, 100},
      {"a counter that wrapped moves by the modular difference",
       [](CMibData& s) {
         s.m_nPrevInOctets = 4294967290u; s.m_nCurInOctets = 5; s.m_nCurSpeed = 8; s.m_nPrevUtilization = 99;
       }, 1, 1, 99},  // 11 octets in 1 s on a 1 byte/s line: above 100
      {"large counters on a fast line do not wrap the arithmetic",
       [](CMibData& s) { s.m_nCurInOctets = 4000000000u; s.m_nCurSpeed = 4294967295u; }, 1, 10, 74},
      {"a failed reading recomputes from the last differences",
       [](CMibData& s) {
         // With read 0 the current counters are not used: the stored differences and the previous
         // speed give 10% again.
         s.m_nDiffInOctets = 750000; s.m_nDiffOutOctets = 500000; s.m_nPrevSpeed = 10000000;
         s.m_nCurSpeed = 0; s.m_nCurInOctets = 1;
       }, 0, 10, 10},
  };
  // Whatever the case, after the call the figure must be both the current and the previous one,
  // and the current counter and speed become the previous ones for the next call.
  for (const auto& c : cases) {
    CMibData s = sampleAfterOneReading();
    c.prepare(s);
    EXPECT_EQ(ComputeUtilization(s, c.read, c.interval), c.expected) << c.what;
    EXPECT_EQ(s.m_nUtilization, c.expected) << c.what;
    EXPECT_EQ(s.m_nPrevUtilization, c.expected) << c.what;
    EXPECT_EQ(s.m_nPrevInOctets, s.m_nCurInOctets) << c.what;
    EXPECT_EQ(s.m_nPrevSpeed, s.m_nCurSpeed) << c.what;
  }
}

TEST(NetworkPerformance, CounterDifferencesAcrossWrapsFailuresAndRestarts) {
  // From 4294967290 to 5 the counter crosses 2^32: 6 steps to wrap plus 5 is 11.
  uint32_t cur = 5, prev = 4294967290u, diff = 0, mark = 0;
  UpdateCounterDifference(1, cur, prev, diff, mark);
  EXPECT_EQ(diff, 11u) << "modular, not one less";

  // A failed reading copies the previous counter into the current one, sets the restart mark and
  // keeps the old difference.
  cur = 900, prev = 100, diff = 77, mark = 0;
  UpdateCounterDifference(0, cur, prev, diff, mark);
  EXPECT_EQ(cur, 100u) << "a failed reading freezes the counter";
  EXPECT_EQ(mark, 1u);
  EXPECT_EQ(diff, 77u);

  cur = 5000;  // the next good reading only re-bases
  UpdateCounterDifference(1, cur, prev, diff, mark);
  EXPECT_EQ(mark, 0u);
  EXPECT_EQ(diff, 77u);

  // ComputeUtilization follows the same rule: a failed reading marks both the in and out counters
  // and freezes the current in counter at its previous value, 0 after Reset.
  CMibData s = sampleAfterOneReading();
  s.m_nCurInOctets = 900;
  s.m_nCurSpeed = 80000;
  ComputeUtilization(s, 0, 10);
  EXPECT_EQ(s.m_nRestartInOctets, 1u);
  EXPECT_EQ(s.m_nRestartOutOctets, 1u);
  EXPECT_EQ(s.m_nCurInOctets, 0u);
  s.m_nCurInOctets = 5000;
  s.m_nCurSpeed = 80000;
  ComputeUtilization(s, 1, 10);
  EXPECT_EQ(s.m_nDiffInOctets, 0u) << "re-based, not a jump of 5000";
  EXPECT_EQ(s.m_nPrevInOctets, 5000u);
  EXPECT_EQ(s.m_nRestartInOctets, 0u);
}

TEST(NetworkPerformance, ErrorRatio) {
  using E = CMibData;
  struct Case {
    const char* what;
    CMibData::ErrorCounters current;
    // By the cases' figures the first two counters are errors and the other four packets: (3 + 1)
    // × 100 / (100 + 50 + 40 + 10) = 2, and with no packets the ratio is 0 rather than a division
    // by zero.
    uint32_t expected;
  } cases[] = {
      {"errors 3 and 1 over packets 100, 50, 40, 10", {3, 1, 100, 50, 40, 10}, 2},
      {"no packets", {3, 1, 0, 0, 0, 0}, 0},
      {"no upper bound", {400, 100, 50, 0, 50, 0}, 500},
      {"sums wider than 32 bits", {4000000000u, 4000000000u, 4000000000u, 4000000000u, 0, 0}, 100},
  };
  for (const auto& c : cases) {
    CMibData s = sampleAfterOneReading();
    s.m_arrCurErrors = c.current;
    EXPECT_EQ(ComputeErrorRatio(s, 1), c.expected) << c.what;
    EXPECT_EQ(s.m_nErrorRatio, c.expected) << c.what;
    EXPECT_EQ(s.m_arrPrevErrors, c.current) << c.what;
    EXPECT_EQ(s.m_arrDiffErrors[E::kInUcastPkts], c.current[E::kInUcastPkts]) << c.what;
  }
  CMibData wrapped = sampleAfterOneReading();
  // An error and a packet counter both cross 2^32: 6 + 5 = 11 errors and 6 + 1094 = 1100 packets.
  wrapped.m_arrPrevErrors = {4294967290u, 0, 4294967290u, 0, 0, 0};
  wrapped.m_arrCurErrors = {5, 0, 1094, 0, 0, 0};
  EXPECT_EQ(ComputeErrorRatio(wrapped, 1), 1u) << "11 errors in 1100 packets";
}

}  // namespace
