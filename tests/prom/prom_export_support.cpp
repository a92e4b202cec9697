#include "prom/prom_export_support.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/snmpd_fixture.h"

namespace promtest {
namespace {

sockaddr_in loopback(uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// Returns a connected socket or -1; when connect fails the socket is closed first, so the caller
// only has to close a descriptor it actually got.
int connectTo(uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  const sockaddr_in a = loopback(port);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  // Ten seconds is the limit on each recv; a server that never closes the connection makes recv
  // fail once the limit passes, ending httpGet's read loop with what had arrived.
  timeval limit{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  return fd;
}

// Drops only trailing spaces and carriage returns, so CRLF files still match the exact comparisons
// in readModuleMetrics; the leading indentation is kept because it carries the layout.
std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
  return s;
}

// rfind anchored at position 0 can only match at the start, so this is a prefix test.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

bool BackgroundProgram::start(const std::vector<std::string>& argv, const std::string& logPath,
                              const std::string& workDir) {
  // Stops any earlier child first, so one object tracks at most one process.
  stop();
  logPath_ = logPath;
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    // A test that crashes takes its servers with it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The log is emptied on each start; if it cannot be opened, the child keeps the parent's
    // stdout and stderr.
    const int fd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, STDOUT_FILENO);
      dup2(fd, STDERR_FILENO);
      close(fd);
    }
    // Exit status 127 marks a failed chdir or exec; start has already returned true by then, so
    // the caller learns of it only through waitForListener failing or the log.
    if (chdir(workDir.c_str()) != 0) _exit(127);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // execvp searches PATH for argv[0], so the tests can name programs without a folder; it
    // returns only when the exec failed.
    execvp(args[0], args.data());
    _exit(127);
  }
  // Only the parent records the child's id, and running() and stop() go by it.
  pid_ = pid;
  return true;
}

void BackgroundProgram::stop() {
  if (pid_ <= 0) return;
  // SIGTERM first, then a poll every 50 ms for up to 100 tries (about five seconds) before SIGKILL
  // and a blocking wait; pid_ goes back to -1 on either path, so a second stop does nothing.
  kill(pid_, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

// The file is read again on each call, so the text holds whatever the program has written up to
// now.
std::string BackgroundProgram::log() const { return readFile(logPath_); }

// Binds port 0 so the kernel picks a free port, reads the port back with getsockname and closes
// the socket; 0 means none was found. The port may be taken by someone else before the caller
// binds it.
uint16_t freeTcpPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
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

bool waitForListener(uint16_t port, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // A refused connection only means nothing listens yet, so the loop retries every 50 ms; for
  // example, timeoutMs 10000 allows about 200 tries.
  while (std::chrono::steady_clock::now() < deadline) {
    const int fd = connectTo(port);
    if (fd >= 0) {
      close(fd);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool httpGet(uint16_t port, const std::string& path, std::string* body, int* status) {
  const int fd = connectTo(port);
  if (fd < 0) return false;
  // HTTP/1.0 makes the server close the connection after its answer, and that closing is what ends
  // the recv loop.
  const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
  if (send(fd, request.data(), request.size(), 0) != ssize_t(request.size())) {
    close(fd);
    return false;
  }
  std::string response;
  char buffer[8192];
  for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) response.append(buffer, size_t(n));
  close(fd);
  // Headers end at the first blank line; an answer without one counts as a failure and leaves
  // *body untouched.
  const size_t end = response.find("\r\n\r\n");
  if (end == std::string::npos) return false;
  // The status is the number after the first space of the status line, for example 200 from
  // "HTTP/1.0 200 OK".
  if (status) *status = std::atoi(response.c_str() + response.find(' ') + 1);
  *body = response.substr(end + 4);
  return true;
}

// Reads each line that is neither blank nor a comment as a name, optional {key="value",...}
// labels, then the value. A backslash in a label value keeps only the character after it. For
// example, ifInOctets{ifIndex="1"} 42 gives the name ifInOctets, the label ifIndex=1 and the value
// 42.
std::vector<Sample> parseSamples(const std::string& text) {
  std::vector<Sample> samples;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    Sample s;
    size_t i = 0;
    while (i < line.size() && line[i] != '{' && line[i] != ' ') s.name += line[i++];
    if (i < line.size() && line[i] == '{') {
      ++i;
      while (i < line.size() && line[i] != '}') {
        std::string key, value;
        while (i < line.size() && line[i] != '=') key += line[i++];
        i += 2;  // ="
        while (i < line.size() && line[i] != '"') {
          if (line[i] == '\\' && i + 1 < line.size()) ++i;
          value += line[i++];
        }
        ++i;  // closing quote
        if (i < line.size() && line[i] == ',') ++i;
        s.labels[key] = value;
      }
      // Steps past the closing brace; strtod then skips the space before the value and ignores
      // anything after the number.
      ++i;
    }
    s.value = std::strtod(line.c_str() + i, nullptr);
    samples.push_back(std::move(s));
  }
  return samples;
}

// Follows the block layout by indentation, and only the first module counts. Each "  - name: X"
// line opens metric X, and its four-space keys fill in oid and type. The indexes and lookups
// sections add one string per entry, built from that entry's six-space lines. Any other two-space
// line closes the metric list.
std::map<std::string, ModuleMetric> readModuleMetrics(const std::string& text) {
  std::map<std::string, ModuleMetric> metrics;
  ModuleMetric* current = nullptr;
  enum { kNone, kIndexes, kLookups } section = kNone;
  std::istringstream in(text);
  int modules = 0;
  for (std::string raw; std::getline(in, raw);) {
    const std::string line = trimmed(raw);
    // Blank lines and comments are not counted; because of the short-circuit, ++modules runs only
    // for a top-level key, and the second such key ends the read.
    if (!line.empty() && line[0] != ' ' && line[0] != '#' && ++modules > 1) break;
    if (startsWith(line, "  - name: ")) {
      current = &metrics[line.substr(10)];
      section = kNone;
      continue;
    }
    if (!current) continue;
    if (startsWith(line, "  ") && !startsWith(line, "   ")) {
      current = nullptr;  // the module's own keys after its metrics
      continue;
    }
    if (startsWith(line, "    oid: ")) {
      current->oid = line.substr(9);
    } else if (startsWith(line, "    type: ")) {
      current->type = line.substr(10);
    } else if (line == "    indexes:") {
      section = kIndexes;
    } else if (line == "    lookups:") {
      section = kLookups;
    } else if (startsWith(line, "    ") && !startsWith(line, "     ") && !startsWith(line, "    - ")) {
      section = kNone;
    } else if (section == kIndexes) {
      // An index entry is built up in order: labelname ifIndex, then type gauge, gives "ifIndex
      // gauge", and " fixed_size N" or " implied" is appended when present.
      if (startsWith(line, "    - labelname: "))
        current->indexes.push_back(line.substr(17));
      else if (startsWith(line, "      type: "))
        current->indexes.back() += " " + line.substr(12);
      else if (startsWith(line, "      fixed_size: "))
        current->indexes.back() += " fixed_size " + line.substr(18);
      else if (line == "      implied: true")
        current->indexes.back() += " implied";
    } else if (section == kLookups) {
      // Each "- labels:" item starts a new string. Labels [ifIndex], labelname ifDescr, oid 1.2
      // and type DisplayString give "ifIndex -> ifDescr 1.2 DisplayString".
      if (line == "    - labels:")
        current->lookups.emplace_back();
      else if (startsWith(line, "      - "))
        current->lookups.back() += line.substr(8) + " ";
      else if (startsWith(line, "      labelname: "))
        current->lookups.back() += "-> " + line.substr(17);
      else if (startsWith(line, "      oid: "))
        current->lookups.back() += " " + line.substr(11);
      else if (startsWith(line, "      type: "))
        current->lookups.back() += " " + line.substr(12);
    }
  }
  return metrics;
}

bool buildTestDatabase(const std::string& programDir, const std::string& dir, std::string* database,
                       std::set<std::string>* optional, std::string* error) {
  namespace fs = std::filesystem;
  // The required modules must already be compiled into .int files in the program's MIB folder; a
  // missing one ends the build with a message naming it.
  const std::string mibFolder = programDir + "/Mib Files/";
  std::string list = mibFolder + "rfc1213.int\n";
  for (const char* m : {"SNMPv2-MIB", "IF-MIB", "NET-SNMP-EXTEND-MIB"}) {
    if (!fs::exists(mibFolder + m + ".int")) {
      *error = std::string(m) + " was not gathered into " + mibFolder + " (run scripts/prepare_progdir.sh)";
      return false;
    }
    list += mibFolder + m + ".int\n";
  }
  optional->clear();
  // Optional modules join the list only when their file exists, and *optional names them so the
  // tests can skip whatever depends on them.
  for (const char* m : {"HOST-RESOURCES-MIB", "ENTITY-MIB", "ENTITY-SENSOR-MIB"}) {
    if (!fs::exists(mibFolder + m + ".int")) continue;
    list += mibFolder + m + ".int\n";
    optional->insert(m);
  }
  // The loader looks for imports beside its list: the list goes into the MIB folder.
  const std::string listFile = mibFolder + "prom-test-" + std::to_string(getpid()) + ".lst";
  writeFile(listFile, list);
  *database = dir + "small.bin";
  std::string out;
  // Runs the loader through the shell with dir as its working folder and stderr folded into out,
  // so a failure carries the loader's own message.
  const std::string loader = "cd '" + dir + "' && '" RIVIRIR_PROGRAM "' '" + listFile + "' '" + *database + "' 2>&1";
  const int status = testsupport::runProgram({"/bin/sh", "-c", loader}, &out);
  fs::remove(listFile);
  if (status != 0) *error = "rivirir failed: " + out;
  return status == 0;
}

// Returns the file byte for byte; a missing file gives an empty string.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the whole content; binary mode writes the line endings exactly as given.
void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

}  // namespace promtest
