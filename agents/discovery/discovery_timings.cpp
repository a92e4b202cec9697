/*
 * Holds the defaults that new pages copy, and derives shortened test timings from them.
 */
#include "agents/discovery/discovery_timings.h"

#include <algorithm>

DiscoveryTimings DiscoveryTimings::Shortened(int divisor) const {
  DiscoveryTimings t = *this;
  if (divisor <= 1) return t;
  // Each wait is divided and floored at 1 ms: divisor 4 turns 300 into 75, divisor 20 turns 10
  // into 1. Tries and stop bounds are not listed, so they stay.
  for (int* ms : {&t.sweepEchoTimeoutMs, &t.sweepWaitBeforeTryMs, &t.sweepWaitBeforeAddressMs,
                  &t.sweepWaitAfterReplyMs, &t.sweepWaitAfterLookupMs, &t.sweepWaitBeforeAddMs,
                  &t.statusEchoTimeoutMs, &t.statusWaitBeforeTryMs, &t.statusWaitBeforeCycleMs}) {
    *ms = std::max(1, *ms / divisor);
  }
  return t;
}

DiscoveryTimings& DefaultDiscoveryTimings() {
  static DiscoveryTimings timings;
  return timings;
}
