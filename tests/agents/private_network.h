// A network of the test program's own: a new network namespace (only its own
// loopback, so no packet can leave the machine) and a new mount namespace in
// which /etc/hosts and /etc/resolv.conf are files of the test's own.
//
// The namespace holds the test subnet 10.77.0.0/24, routed to the loopback
// device so that addresses nobody holds stay silent; the test gives hosts
// addresses in it (AddHost) and names in the private hosts file.
//
// EnterPrivateNetwork must run while the process has one thread (before
// main, from a static initialiser): namespaces apply to the whole process and
// to the programs it starts.
#pragma once

#include <string>
#include <vector>

namespace agentstest {

// False with the reason when the namespaces cannot be made (not root).
bool EnterPrivateNetwork(std::string* problem);

// `ip` with an argument list; true when it exited 0.
bool RunIp(const std::vector<std::string>& arguments);
// Gives the namespace's loopback device the address (a host that answers).
bool AddHost(const std::string& address);
bool RemoveHost(const std::string& address);
// Replaces the private hosts file: one "address name" line each.
void WriteHostsFile(const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace agentstest

namespace agentstest {
// Whether the test program entered its private network before main, and why
// not when it did not (network_environment.cpp).
bool InPrivateNetwork();
const std::string& PrivateNetworkProblem();
}  // namespace agentstest

// Every test of a program that runs in the private network starts with this.
#define REQUIRE_PRIVATE_NETWORK() \
  if (!agentstest::InPrivateNetwork()) GTEST_SKIP() << agentstest::PrivateNetworkProblem()
