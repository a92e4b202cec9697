// Every wait, echo timeout and try count of the sweep and the status monitor,
// and the bounds of stopping them, in one place. Each address has its waits
// and tries to itself; the addresses of a sweep or a status cycle are pinged
// at the same time (IcmpEchoWindow). The program uses the values
// below; tests shorten them (the order of the steps stays the same).
#pragma once

struct DiscoveryTimings {
  // Sweep.
  int sweepEchoTimeoutMs = 300;
  int sweepTries = 2;
  int sweepWaitBeforeTryMs = 100;
  int sweepWaitBeforeAddressMs = 100;
  int sweepWaitAfterReplyMs = 100;
  int sweepWaitAfterLookupMs = 300;
  int sweepWaitBeforeAddMs = 10;
  // Status monitor.
  int statusEchoTimeoutMs = 400;
  int statusTries = 3;
  int statusWaitBeforeTryMs = 100;
  int statusWaitBeforeCycleMs = 1000;
  // How long Stop waits for the sweep, and page shutdown for the threads.
  int stopBoundMs = 40000;
  int shutdownStatusBoundMs = 10000;

  // Every wait and timeout divided by `divisor` (at least 1 ms each), the
  // tries and the stop bounds kept.
  DiscoveryTimings Shortened(int divisor) const;
};

// The timings new Agents pages take (tests shorten them before creating one).
DiscoveryTimings& DefaultDiscoveryTimings();
