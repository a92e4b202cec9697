// The autodiscovery sweep: pings every address of one range and turns each
// host that answers and has a name into an agent row.
#pragma once

#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "agents/discovery/discovery_steps.h"
#include "agents/discovery/discovery_timings.h"
#include "platform/icmp/icmp_socket.h"

// Everything the sweep needs, copied on the GUI thread before it starts.
struct CSweepJob {
  std::string start;           // dotted address or host name
  std::string end;             // dotted address
  std::string community;       // read community of the probes
  std::string writeCommunity;  // the Write Community field
  std::vector<CSNMPAgent> rows;  // the agent rows when the sweep started
  DiscoveryTimings timings;
  IcmpSocketFactory icmpSocketFactory;
};

// How the sweep hands over what it finds; called on the sweep's thread, each
// passes its value on to the page's thread.
struct CSweepReport {
  // A host with a name, probed; not called once the stop was asked.
  std::function<void(CDiscoveredAgent found)> found;
  // The sweep's last act: the message for the operator when it could not
  // run (empty otherwise).
  std::function<void(std::string message)> ended;
};

// The sweep keeps the first three octets of the start address and runs the
// last octet from the start's to the end's, both included (none when the
// start's is greater). All addresses are pinged at once; those that answer
// are looked up and probed by up to 32 threads at a time; the rows are
// handed over in the order of the range. Ends early once the stop is asked;
// the requests of its probes are then abandoned. Runs on the sweep's own
// thread.
void RunSweep(std::stop_token stop, const CSweepJob& job, const CSweepReport& report);
