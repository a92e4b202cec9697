// The status monitor: pings the monitored agents of the list, cycle after
// cycle, and shows the result in their row headers and in the OffLine field.
#pragma once

#include <memory>

class CDiscoveryControl;

// Runs on its own thread from the page's set-up until statusGate is stopped
// or the shutdown flag is set; Pause holds it between two steps.
void StatusMonitorThread(std::shared_ptr<CDiscoveryControl> control);
