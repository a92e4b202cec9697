// The autodiscovery sweep: pings every address of one range and turns each
// host that answers and has a name into an agent row.
#pragma once

#include <memory>
#include <string>

class CDiscoveryControl;
class CWorkerGate;

struct CSweepRequest {
  std::string start;      // dotted address or host name
  std::string end;        // dotted address
  std::string community;  // read community of the probes
};

// The sweep keeps the first three octets of the start address and runs the
// last octet from the start's to the end's, both included (none when the
// start's is greater). Ends early when `stop` is stopped. Runs on its own
// thread; the page returns to idle when the thread has finished.
void SweepThread(std::shared_ptr<CDiscoveryControl> control, std::shared_ptr<CWorkerGate> stop,
                 CSweepRequest request);
