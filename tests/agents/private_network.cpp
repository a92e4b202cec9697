/*
 * Moves the process into new network and mount namespaces and makes the mount tree private. It
 * writes its own hosts and resolv.conf into a temporary folder and bind-mounts them over the
 * system files. It then raises the loopback device and routes the test subnet to it. The hosts
 * path lives in a function-local static, so the exit handler and WriteHostsFile reach the same
 * file, and the folder is derived from that path. RunIp forks and runs the ip tool with output
 * silenced. Each helper reports failure by returning false, and EnterPrivateNetwork also names the
 * failed step.
 */
#include "private_network.h"

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace agentstest {

namespace {

// Empty until EnterPrivateNetwork sets it.
std::string& hostsPath() {
  static std::string path;
  return path;
}

bool bindFile(const std::string& source, const char* target, std::string* problem) {
  // With MS_BIND the target path shows the source file's contents. On failure the errno text goes
  // into problem.
  if (::mount(source.c_str(), target, nullptr, MS_BIND, nullptr) != 0) {
    *problem = std::string("cannot bind ") + target + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

bool EnterPrivateNetwork(std::string* problem) {
  if (::unshare(CLONE_NEWNET | CLONE_NEWNS) != 0) {
    *problem = std::string("no private namespaces: ") + std::strerror(errno);
    return false;
  }
  // Mounts made from here on stay inside this process's namespace.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    *problem = std::string("cannot make mounts private: ") + std::strerror(errno);
    return false;
  }
  char dirTemplate[] = "/tmp/agents-net-XXXXXX";
  if (!::mkdtemp(dirTemplate)) {
    *problem = "no temporary folder";
    return false;
  }
  const std::string dir = dirTemplate;
  // The exit handler is registered before any file is written, so it also runs after a later step
  // fails. It detaches both mounts first, then removes the files and the folder. The folder is the
  // path up to its last slash: "/tmp/agents-net-abc123/hosts" gives "/tmp/agents-net-abc123".
  hostsPath() = dir + "/hosts";
  // The mounts end with the process; the folder behind them goes at exit.
  std::atexit([] {
    ::umount2("/etc/hosts", MNT_DETACH);
    ::umount2("/etc/resolv.conf", MNT_DETACH);
    const std::string folder = hostsPath().substr(0, hostsPath().rfind('/'));
    ::unlink(hostsPath().c_str());
    ::unlink((folder + "/resolv.conf").c_str());
    ::rmdir(folder.c_str());
  });
  std::ofstream(hostsPath()) << "127.0.0.1 localhost\n";
  // A resolver that asks nobody: names come from the private hosts file only.
  std::ofstream(dir + "/resolv.conf") << "nameserver 127.0.0.1\noptions timeout:1 attempts:1\n";
  // Short-circuit order: resolv.conf is bound only when hosts was bound, and problem holds the
  // first failure.
  if (!bindFile(hostsPath(), "/etc/hosts", problem) || !bindFile(dir + "/resolv.conf", "/etc/resolv.conf", problem))
    return false;

  const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
  ifreq lo{};
  std::strncpy(lo.ifr_name, "lo", IFNAMSIZ - 1);
  // The comma expression ORs the flags into lo and then sets them. A failed socket, get or set
  // leaves up false, and the socket is closed in every case.
  const bool up = s >= 0 && ::ioctl(s, SIOCGIFFLAGS, &lo) == 0 &&
                  (lo.ifr_flags |= IFF_UP | IFF_RUNNING, ::ioctl(s, SIOCSIFFLAGS, &lo) == 0);
  if (s >= 0) ::close(s);
  if (!up) {
    *problem = "the namespace's loopback does not come up";
    return false;
  }
  if (!RunIp({"route", "add", "10.77.0.0/24", "dev", "lo"})) {
    *problem = "cannot route the test subnet";
    return false;
  }
  return true;
}

bool RunIp(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  static char program[] = "ip";
  argv.push_back(program);
  // execv needs non-const char pointers, so the strings are copied. The copies live until the exec
  // in the child.
  std::vector<std::string> copy = arguments;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    // Only stdout and stderr are silenced. /usr/sbin/ip is tried before /sbin/ip, and status 127
    // means neither could be run.
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    ::execv("/usr/sbin/ip", argv.data());
    ::execv("/sbin/ip", argv.data());
    ::_exit(127);
  }
  int status = 0;
  // waitpid is retried only when a signal interrupts it.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// /32 gives the loopback exactly one extra address.
bool AddHost(const std::string& address) { return RunIp({"addr", "add", address + "/32", "dev", "lo"}); }

bool RemoveHost(const std::string& address) { return RunIp({"addr", "del", address + "/32", "dev", "lo"}); }

void WriteHostsFile(const std::vector<std::pair<std::string, std::string>>& entries) {
  // Rewritten in place: the bind mount shows this very file.
  std::ofstream hosts(hostsPath(), std::ios::trunc);
  hosts << "127.0.0.1 localhost\n";
  // With no entries the file holds only the localhost line.
  for (const auto& [address, name] : entries) hosts << address << ' ' << name << '\n';
}

}  // namespace agentstest
