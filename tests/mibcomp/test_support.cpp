/*
 * Gives the tests fixture and program-directory paths, whole-file reads and writes, a temporary
 * folder that removes itself, and a process runner. run forks a child whose standard output and
 * error go to two pipes, starts the program by its exact path with the inherited environment plus
 * the given entries, and reads both pipes with poll until each reaches end of file. Only after
 * that does it reap the child, so a child that fills one pipe cannot stall while the other is
 * being read.
 */
#include "mibcomp/test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace mibtest {

std::string fixture(const std::string& relative) { return std::string(MIBCOMP_FIXTURES) + "/" + relative; }

std::string programDir() {
  // When OIDSCOPE_PROGRAM_DIR is unset the result is empty, and callers' paths such as
  // programDir() + "/user.bin" then start at the root.
  const char* dir = std::getenv("OIDSCOPE_PROGRAM_DIR");
  return dir ? std::string(dir) : std::string();
}

// A missing or unreadable file yields an empty string, not an error.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

bool exists(const std::string& path) { return std::filesystem::exists(path); }

TempFolder::TempFolder() {
  // mkdtemp replaces the six X's in place; if it fails the path becomes "./", which the destructor
  // leaves alone so the working directory is never removed.
  std::string tmpl = (std::filesystem::temp_directory_path() / "mibcomp-test.XXXXXX").string();
  char* made = ::mkdtemp(tmpl.data());
  path_ = made ? std::string(made) + "/" : std::string("./");
}

TempFolder::~TempFolder() {
  std::error_code ec;
  if (path_ != "./") std::filesystem::remove_all(path_, ec);
}

RunResult run(const std::vector<std::string>& argv, const std::string& workingDir,
              const std::vector<std::string>& env) {
  RunResult r;
  int out[2], err[2];
  // If a pipe cannot be made, r keeps status -1 and empty output.
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return r;
  std::vector<std::string> envStrings;
  // The given entries are appended after a copy of the inherited environment, not merged into it.
  for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
  for (const auto& e : env) envStrings.push_back(e);
  std::vector<char*> args, envp;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = ::fork();
  // In the child the copied descriptors survive execve while the O_CLOEXEC originals close; exit
  // 126 means the working directory could not be entered, and 127 means execve failed.
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    if (!workingDir.empty() && ::chdir(workingDir.c_str()) != 0) ::_exit(126);
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  // The parent has already closed its write ends, so each read returns 0 once the child and any
  // processes inheriting the pipes have closed them.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  char buf[65536];
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      // Hang-up without data reads 0 and closes that pipe; the loop ends when both are closed.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        (i == 0 ? r.out : r.err).append(buf, static_cast<size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal reports -1.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace mibtest
