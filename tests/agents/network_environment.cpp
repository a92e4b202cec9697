// The test program moves into its private network before main, while it has
// a single thread.
#include "private_network.h"

namespace {
std::string problem;
const bool entered = agentstest::EnterPrivateNetwork(&problem);
}  // namespace

bool agentstest::InPrivateNetwork() { return entered; }
const std::string& agentstest::PrivateNetworkProblem() { return problem; }
