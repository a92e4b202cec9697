/*
 * Runs net-snmp's snmpd as a child process from a fresh temporary folder that holds its generated
 * configuration, log and persistent state, then probes each address for sysObjectID until all
 * answer or about five seconds pass. The destructor stops the child with SIGTERM, reaps it and
 * deletes the folder. answering_ ends true only when the fork succeeded and every address
 * answered.
 */
#include "namespace_snmpd.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "snmp/probes/agent_probes.h"

NamespaceSnmpd::NamespaceSnmpd(const std::string& address) : NamespaceSnmpd(std::vector<std::string>{address}) {}

NamespaceSnmpd::NamespaceSnmpd(const std::vector<std::string>& addresses) {
  char dirTemplate[] = "/tmp/agents-snmpd-XXXXXX";
  // When no folder can be made, dir_ stays empty and pid_ stays -1, so answering() is false and
  // the destructor does nothing.
  if (!::mkdtemp(dirTemplate)) return;
  dir_ = dirTemplate;
  const std::string conf = dir_ + "/snmpd.conf";
  std::string listen;
  for (const std::string& address : addresses) listen += (listen.empty() ? "udp:" : ",udp:") + address + ":161";
  std::ofstream(conf) << "agentAddress " << listen << "\n"
                      << "rocommunity public\n"
                      << "sysContact " << kContact << "\n"
                      << "sysLocation " << kLocation << "\n"
                      << "sysDescr " << kDescription << "\n";
  const std::string log = dir_ + "/snmpd.log", state = "--persistentDir=" + dir_;
  pid_ = ::fork();
  if (pid_ == 0) {
    // Should the test die (a sanitizer's report ends it at once), the agent
    // goes with it instead of holding the test's output open.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::execl("/usr/sbin/snmpd", "snmpd", "-f", "-Lf", log.c_str(), "-C", "-c", conf.c_str(), state.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  size_t up = 0;  // addresses that answered so far
  // At most 50 rounds with 100 ms between them. Addresses are probed in order, and up advances
  // past each one that answers, so a later address is probed only once every earlier one has
  // answered.
  for (int i = 0; i < 50 && pid_ > 0 && up < addresses.size(); ++i) {
    while (up < addresses.size() && ProbeSysObjectId(addresses[up], "public", true)) ++up;
    if (up < addresses.size()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  answering_ = pid_ > 0 && up == addresses.size();
}

NamespaceSnmpd::~NamespaceSnmpd() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  if (!dir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
}
