/*
 * Runs a private snmpd as a child process for tests, plus helpers for free ports, for running a
 * program with its output captured, and for a port that never answers. start() writes a
 * configuration into a fresh temporary folder for a probed free loopback port, then forks snmpd
 * with an environment pointing only at that folder. It then sends an SNMP get until a matching
 * reply arrives, retrying on new ports when none comes. restart() reuses the port and the folder,
 * while stop() terminates the process and deletes the folder. shared() keeps one function-static
 * agent that is started at first use and destroyed, and so stopped, at exit.
 */
#include "support/snmpd_fixture.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "mibdb/ber/snmp_ber.h"

namespace testsupport {
namespace {

namespace fs = std::filesystem;

// Port 0 leaves the choice of port to the kernel; both port and address are stored in network byte
// order.
sockaddr_in loopback(uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

sockaddr_in6 loopback6(uint16_t port) {
  sockaddr_in6 a{};
  a.sin6_family = AF_INET6;
  a.sin6_port = htons(port);
  a.sin6_addr = in6addr_loopback;
  return a;
}

// mkdtemp replaces the trailing XXXXXX in place, which is why the string's writable buffer is
// passed. An empty result means failure.
std::string makeTempDir(const char* stem) {
  std::string tmpl = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  if (!mkdtemp(tmpl.data())) return {};
  return tmpl;
}

// Runs only in a forked child. putenv keeps the pointer it is given, so each entry is strdup'ed to
// outlive the loop. execvp searches PATH for argv[0], and if it returns, the child exits with 127.
void execOrDie(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
  for (const auto& e : extraEnv) putenv(strdup(e.c_str()));
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

}  // namespace

// Binds a throwaway socket to port 0, reads back the port the kernel assigned, then closes it so
// the port is free again. Any failure gives 0.
uint16_t freeUdpPort() {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return 0;
  sockaddr_in a = loopback(0);
  socklen_t len = sizeof a;
  uint16_t port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(fd);
  return port;
}

uint16_t freeUdp6Port() {
  int fd = socket(AF_INET6, SOCK_DGRAM, 0);
  if (fd < 0) return 0;
  sockaddr_in6 a = loopback6(0);
  socklen_t len = sizeof a;
  uint16_t port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin6_port);
  close(fd);
  return port;
}

// Only standard output goes through the pipe; standard error is inherited. The parent must close
// its copy of the write end before reading, or read would never see end of file. Reading stops at
// end of file, meaning the child and anything it spawned closed the pipe, or at a read error.
int runProgram(const std::vector<std::string>& argv, std::string* output,
               const std::vector<std::string>& extraEnv) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  pid_t pid = fork();
  if (pid < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    return -1;
  }
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    execOrDie(argv, extraEnv);
  }
  close(pipeFds[1]);
  std::string out;
  char buf[4096];
  for (;;) {
    ssize_t n = read(pipeFds[0], buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  close(pipeFds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (output) *output = std::move(out);
  if (!WIFEXITED(status)) return -1;
  // A signal death gives -1, and so does exit status 127, the status execOrDie uses when execvp
  // fails.
  return WEXITSTATUS(status) == 127 ? -1 : WEXITSTATUS(status);
}

SnmpdFixture::~SnmpdFixture() { stop(); }

// tried makes start() run at most once. A failed start is not repeated, so later callers see
// running() false together with error().
SnmpdFixture& SnmpdFixture::shared() {
  static SnmpdFixture agent;
  static bool tried = false;
  if (!tried) {
    tried = true;
    agent.start();
  }
  return agent;
}

std::string SnmpdFixture::peer() const {
  if (options_.ipv6) return "udp6:[::1]:" + std::to_string(port_);
  return std::string(host()) + ":" + std::to_string(port_);
}

// Empty when the folder or the log is missing.
std::string SnmpdFixture::log() const {
  std::ifstream in(dir_ + "/snmpd.log");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// stop() comes first, so a second start replaces any earlier agent and folder. A probe returning
// port 0 uses up an attempt without launching. A failed launch (configuration write or fork) ends
// at once. After a silent try, the log is read before stop() deletes the folder, then a fresh
// folder is made for the next attempt.
bool SnmpdFixture::start(const Options& options) {
  stop();
  options_ = options;
  error_.clear();
  dir_ = makeTempDir("oidscope-snmpd");
  if (dir_.empty()) {
    error_ = "cannot create a temporary folder";
    return false;
  }
  // The free port can be taken by someone else between the probe and
  // snmpd's bind; a few tries on fresh ports cover that.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const uint16_t port = options_.ipv6 ? freeUdp6Port() : freeUdpPort();
    if (port == 0) continue;
    if (!launch(port)) return false;
    if (waitUntilAnswering(8000)) return true;
    const std::string why = log();
    stop();
    dir_ = makeTempDir("oidscope-snmpd");
    error_ = "snmpd did not answer on port " + std::to_string(port) + ": " + why;
  }
  return false;
}

// port_ is set before spawning because waitUntilAnswering() and restart() read it. The stream
// closes at the end of the block, before snmpd reads the file.
bool SnmpdFixture::launch(uint16_t port) {
  port_ = port;
  const std::string conf = dir_ + "/snmpd.conf";
  {
    std::ofstream out(conf);
    if (options_.ipv6) {
      out << "agentAddress udp6:[::1]:" << port << "\n"
          << "rocommunity6 " << options_.readCommunity << " ::1\n"
          << "rwcommunity6 " << options_.writeCommunity << " ::1\n";
    } else {
      out << "agentAddress udp:127.0.0.1:" << port << "\n"
          << "rocommunity " << options_.readCommunity << " 127.0.0.1\n"
          << "rwcommunity " << options_.writeCommunity << " 127.0.0.1\n";
    }
    for (const auto& line : options_.extraConfig) out << line << "\n";
    if (!out) {
      error_ = "cannot write " + conf;
      return false;
    }
  }
  return spawn();
}

// -f keeps snmpd in the foreground, so pid_ is snmpd itself and terminate() signals the right
// process. -C with -c limits it to this configuration file. The environment strings are built
// before fork so the child only redirects and execs.
bool SnmpdFixture::spawn() {
  const std::string conf = dir_ + "/snmpd.conf";
  const std::vector<std::string> argv = {"snmpd", "-f", "-Lo", "-m", "", "-C", "-c", conf,
                                         "-p", dir_ + "/snmpd.pid"};
  const std::string logPath = dir_ + "/snmpd.log";
  std::string state = dir_;
  if (options_.separateState) {
    state += "/state";
    std::error_code ec;
    fs::create_directories(state, ec);
  }
  const std::string persistent = "SNMP_PERSISTENT_DIR=" + state;
  pid_t pid = fork();
  if (pid < 0) {
    error_ = std::string("fork: ") + std::strerror(errno);
    return false;
  }
  if (pid == 0) {
    // Both output streams go to snmpd.log, which log() reads. O_TRUNC means each spawn, restart
    // included, starts the log afresh.
    int logFd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (logFd >= 0) {
      dup2(logFd, STDOUT_FILENO);
      dup2(logFd, STDERR_FILENO);
      close(logFd);
    }
    // snmpd must not read the machine's own configuration either.
    execOrDie(argv, {persistent, "SNMPCONFPATH=" + dir_, "MIBS=", "MIBDIRS="});
  }
  // Success here only means the fork worked. If exec fails, the child exits, and
  // waitUntilAnswering() notices that.
  pid_ = pid;
  return true;
}

// Asks for sysUpTime.0 with request id 4711 until a decodable reply with that id arrives or the
// deadline passes. Each round checks whether the child has exited, resends the request and waits
// up to 200 ms, so 8000 ms allows about 40 sends. Replies with another id do not count, and a
// reply counts whatever its error status.
bool SnmpdFixture::waitUntilAnswering(int timeoutMs) {
  int fd = socket(options_.ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return false;
  ber::Message get;
  get.community = options_.readCommunity;
  get.type = ber::PduType::Get;
  get.requestId = 4711;
  get.bindings.push_back({{1, 3, 6, 1, 2, 1, 1, 3, 0}, ber::Value::makeNull()});
  ber::PacketBuffer packet;
  packet.encode(get);
  sockaddr_storage to{};
  socklen_t toLength = 0;
  if (options_.ipv6) {
    const sockaddr_in6 a = loopback6(port_);
    std::memcpy(&to, &a, sizeof a);
    toLength = sizeof a;
  } else {
    const sockaddr_in a = loopback(port_);
    std::memcpy(&to, &a, sizeof a);
    toLength = sizeof a;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool up = false;
  while (!up && std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    // Reaping here clears pid_, so running() turns false and terminate() signals nothing.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {  // snmpd gave up (port taken, bad option)
      pid_ = -1;
      break;
    }
    sendto(fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to), toLength);
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 200) > 0) {
      uint8_t buf[2048];
      ssize_t n = recv(fd, buf, sizeof buf, 0);
      ber::Message answer;
      up = n > 0 && ber::decodeMessage({buf, static_cast<size_t>(n)}, &answer) == ber::kAsnOk &&
           answer.requestId == get.requestId;
    }
  }
  close(fd);
  return up;
}

// Unlike stop(), terminate() keeps dir_ and port_, so spawn() reuses the configuration that
// launch() wrote along with any saved state.
bool SnmpdFixture::restart() {
  if (pid_ <= 0) return false;
  terminate();
  if (!spawn()) return false;
  if (waitUntilAnswering(8000)) return true;
  error_ = "snmpd did not answer again on port " + std::to_string(port_) + ": " + log();
  return false;
}

// port_ is cleared too, so port() reports 0 once the agent is gone.
void SnmpdFixture::stop() {
  terminate();
  if (!dir_.empty()) {
    std::error_code ec;
    fs::remove_all(dir_, ec);
    dir_.clear();
  }
  port_ = 0;
}

// Sends SIGTERM, then polls up to 100 times 20 ms (2 s) for the exit before SIGKILL and a blocking
// wait. Either way the child is reaped.
void SnmpdFixture::terminate() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    bool gone = false;
    for (int i = 0; i < 100 && !gone; ++i) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        gone = true;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    if (!gone) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    pid_ = -1;
  }
}

// A bound socket makes the kernel queue datagrams instead of replying port-unreachable.
// Non-blocking mode lets drain() stop once the queue is empty. port_ stays 0 if creating or
// binding fails.
SilentUdpPort::SilentUdpPort() {
  fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
  if (fd_ < 0) return;
  sockaddr_in a = loopback(0);
  socklen_t len = sizeof a;
  if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port_ = ntohs(a.sin_port);
}

SilentUdpPort::~SilentUdpPort() {
  if (fd_ >= 0) close(fd_);
}

// recv on the non-blocking socket fails once nothing is queued, which ends the loop; each datagram
// read counts one.
int SilentUdpPort::drain() {
  int count = 0;
  uint8_t buf[4096];
  while (recv(fd_, buf, sizeof buf, 0) >= 0) ++count;
  return count;
}

}  // namespace testsupport
