// Scripted agents for walks: a subtree of a given number of rows below
// whatever the walk asks first, answered at once or slowly, and agents that
// fall silent after some rows.
#pragma once

#include <chrono>

#include "support/scripted_agent.h"

namespace browsertest {

// Answers get-next requests with root.1.1, root.1.2, ... (root: the name of
// the first request), each value an OCTET STRING "row N", then with a name
// after the subtree. rows < 0: without end. Each answer waits `delay`.
// After `silentAfter` answers (>= 0) the agent answers nothing more.
ScriptedAgent::Behaviour RowsBelowRoot(int rows, std::chrono::milliseconds delay = std::chrono::milliseconds(0),
                                       int silentAfter = -1);

}  // namespace browsertest
