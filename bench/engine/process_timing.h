// Timing of whole client processes for the comparison benchmarks: wall time
// and the client's CPU time (user + system, from wait4), medians.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace benchsupport {

struct Sample {
  double wall = 0;  // seconds
  double cpu = 0;   // user + system seconds of the client
  double user = 0;
};

// Runs the program with its output to a file (or /dev/null), no shell;
// exits the benchmark when the program fails.
inline Sample timeProcess(const std::vector<std::string>& argv, const char* outPath) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    int fd = open(outPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, STDOUT_FILENO);
    close(fd);
    // net-snmp's complaints about modules missing from the default MIB set.
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    close(null);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  Sample s;
  s.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  s.user = static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) / 1e6;
  s.cpu = s.user + static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) / 1e6;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s exited with status %d\n", argv[0].c_str(), status);
    std::exit(1);
  }
  return s;
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Lines of the file that begin with the character.
inline size_t countLines(const char* path, char firstChar) {
  FILE* f = std::fopen(path, "r");
  size_t n = 0;
  char line[8192];
  while (f && std::fgets(line, sizeof line, f))
    if (line[0] == firstChar) ++n;
  if (f) std::fclose(f);
  return n;
}

struct Client {
  const char* name;
  std::vector<std::string> argv;
  std::vector<Sample> samples;
};

// Runs the clients in turn, `rounds` times, and prints the medians and the
// ratios of the first client to each other.
inline void runAlternating(std::vector<Client>& clients, int rounds) {
  for (int r = 0; r < rounds; ++r)
    for (Client& c : clients) c.samples.push_back(timeProcess(c.argv, "/dev/null"));
  std::printf("%d rounds, alternating; medians:\n", rounds);
  std::vector<double> wall, cpu;
  for (const Client& c : clients) {
    std::vector<double> w, u, user;
    for (const Sample& s : c.samples) {
      w.push_back(s.wall);
      u.push_back(s.cpu);
      user.push_back(s.user);
    }
    wall.push_back(median(w));
    cpu.push_back(median(u));
    std::printf("  %-30s wall %7.1f ms   client cpu %7.1f ms (user %5.1f ms)\n", c.name, wall.back() * 1e3,
                cpu.back() * 1e3, median(user) * 1e3);
  }
  for (size_t i = 1; i < clients.size(); ++i)
    std::printf("%s / %-30s wall %.2fx   cpu %.2fx\n", clients[0].name, clients[i].name, wall[0] / wall[i],
                cpu[0] / cpu[i]);
}

}  // namespace benchsupport
