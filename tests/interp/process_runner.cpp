/*
 * Runs a child program with an argument vector and a merged environment, either on three pipes or
 * on a pseudo-terminal, and collects its output and exit status. mergedEnvironment builds the
 * child's environment from this process's own plus the caller's changes. pointers turns string
 * vectors into the null-terminated char* arrays that posix_spawnp and execvpe take. waitStatus
 * reaps the child once reading has ended. In both runners the reading loop also stops when a
 * 10-second poll sees nothing, so the status is collected after output has ended or gone quiet.
 */
#include "interp/process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <map>

extern char** environ;

namespace {

// Keys each entry by the text before its first '=', so a change with the same name replaces the
// inherited entry, and a change without '=' erases that name. Example: inherited HOME=/h plus
// change HOME=/x gives HOME=/x, while the change NMS_HOME removes NMS_HOME. The result comes out
// sorted by name, as std::map orders it.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& changes) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    size_t eq = entry.find('=');
    vars[entry.substr(0, eq)] = entry;
  }
  for (const std::string& c : changes) {
    size_t eq = c.find('=');
    if (eq == std::string::npos)
      vars.erase(c);
    else
      vars[c.substr(0, eq)] = c;
  }
  std::vector<std::string> out;
  for (auto& [name, entry] : vars) out.push_back(entry);
  return out;
}

// The pointers point into the strings' own buffers, so the strings must outlive the result and
// must not be resized. The trailing nullptr ends the array as exec expects.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// Retries waitpid when a signal interrupts it. A child ended by a signal, or a failed wait, gives
// -1.
int waitStatus(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& input,
                         const std::vector<std::string>& env) {
  ProcessResult result;
  int in[2], out[2], err[2];
  // O_CLOEXEC keeps the parent's pipe ends out of the child. The dup2 actions give the child
  // descriptors 0, 1 and 2 without that flag.
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  std::vector<std::string> args = argv, envs = mergedEnvironment(env);
  auto argp = pointers(args), envp = pointers(envs);
  pid_t pid;
  int rc = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops the child's ends at once. Without this, reading would never see end of file
  // when the child exits, and the child would never see end of input when inFd is closed.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (rc != 0) {
    close(in[1]);
    close(out[0]);
    close(err[0]);
    return result;
  }
  // A write to a child that has closed its input then fails with EPIPE instead of killing the test
  // process. The setting stays for the whole process.
  signal(SIGPIPE, SIG_IGN);
  int outFd = out[0], errFd = err[0], inFd = in[1];
  size_t written = 0;
  // With nothing to send, the child gets end of input at once.
  if (input.empty()) {
    close(inFd);
    inFd = -1;
  }
  while (outFd >= 0 || errFd >= 0) {
    // poll ignores entries whose fd is negative, so closed streams drop out without rebuilding the
    // array.
    pollfd fds[3] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}, {inFd, POLLOUT, 0}};
    if (poll(fds, 3, 10000) <= 0) break;
    char buf[4096];
    for (int i = 0; i < 2; ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      int& fd = i == 0 ? outFd : errFd;
      ssize_t got = read(fd, buf, sizeof buf);
      // Zero from read means end of file after the child closes its end. Either that or an error
      // closes this stream and sets its slot to -1.
      if (got <= 0) {
        close(fd);
        fd = -1;
      } else {
        (i == 0 ? result.out : result.err).append(buf, static_cast<size_t>(got));
      }
    }
    if (inFd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      // Writes may be partial: if 4096 of 10000 bytes go through, the next ready poll continues
      // from offset 4096. A failed write gives up on the rest of the input.
      ssize_t put = write(inFd, input.data() + written, input.size() - written);
      if (put > 0) written += static_cast<size_t>(put);
      if (put <= 0 || written == input.size()) {
        close(inFd);
        inFd = -1;
      }
    }
  }
  // The loop can end by timeout or with input still unsent, so any stream still open is closed
  // here before the wait.
  for (int fd : {outFd, errFd, inFd})
    if (fd >= 0) close(fd);
  result.status = waitStatus(pid);
  return result;
}

ProcessResult runOnTerminal(const std::vector<std::string>& argv, const std::string& input,
                            const std::vector<std::string>& env) {
  ProcessResult result;
  std::vector<std::string> args = argv, envs = mergedEnvironment(env);
  auto argp = pointers(args), envp = pointers(envs);
  int master = -1;
  // The argument and environment arrays are built before the fork, so the child only calls
  // execvpe. Exit code 127 reports that exec failed.
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) return result;
  if (pid == 0) {
    execvpe(argp[0], argp.data(), envp.data());
    _exit(127);
  }
  // Feed the input a line at a time, then read until the terminal closes.
  size_t pos = 0;
  // All input is written before any output is read, so the program finds its lines already typed
  // ahead. A write error stops the feeding.
  while (pos < input.size()) {
    size_t end = input.find('\n', pos);
    end = end == std::string::npos ? input.size() : end + 1;
    if (write(master, input.data() + pos, end - pos) < 0) break;
    pos = end;
  }
  char buf[4096];
  // Collects everything the terminal shows until read reports an end or error, or 10 seconds pass
  // without output.
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) break;
    ssize_t got = read(master, buf, sizeof buf);
    if (got <= 0) break;  // EIO once the program has ended
    result.out.append(buf, static_cast<size_t>(got));
  }
  close(master);
  result.status = waitStatus(pid);
  return result;
}
