// The Trap Log window under a flood of version-2c traps (three bindings
// each, as agents send them), at a steady rate from another thread, long
// enough that the log reaches its 10,000 rows and keeps dropping the oldest:
//   stall   the longest the GUI thread's event loop did not run, seen by a
//           1 ms timer (target: none over 50 ms, so the window answers);
//           on a loaded machine this includes time the thread was not
//           scheduled, so the longest GUI-thread CPU time between two
//           ticks ("busy") is printed too: the window's own longest step;
//   share   the GUI thread's CPU time over the run's wall time;
//   shown   traps in the log at the end, and traps dropped.
// The window runs offscreen over the installed rfc.bin; traps go to
// 127.0.0.1 only. Prints each round and the medians.
//   trap_flood_bench [RATE_PER_SECOND] [SECONDS] [ROUNDS]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "mibdb/ber/snmp_ber.h"
#include "mibdb/db/mib.h"
#include "support/snmpd_fixture.h"
#include "traps/trap_log_window.h"

namespace {

double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::vector<uint8_t> trapBytes(uint32_t n) {
  ber::Message m;
  m.version = ber::kVersion2c;
  m.community = "public";
  m.type = ber::PduType::TrapV2;
  m.requestId = int32_t(n);
  m.bindings.push_back({{1, 3, 6, 1, 2, 1, 1, 3, 0}, ber::Value::makeUnsigned(ber::ValueType::TimeTicks, n)});
  m.bindings.push_back({{1, 3, 6, 1, 6, 3, 1, 1, 4, 1, 0}, ber::Value::makeOid({1, 3, 6, 1, 6, 3, 1, 1, 5, 3})});
  m.bindings.push_back({{1, 3, 6, 1, 2, 1, 2, 2, 1, 1, n % 64 + 1}, ber::Value::makeInteger(int32_t(n % 64 + 1))});
  m.bindings.push_back({{1, 3, 6, 1, 2, 1, 2, 2, 1, 2, n % 64 + 1}, ber::Value::makeOctets(ber::ValueType::OctetString, "eth0")});
  uint8_t room[512];
  std::span<const uint8_t> out;
  ber::encodeMessage(m, room, &out);
  return {out.begin(), out.end()};
}

}  // namespace

int main(int argc, char** argv) {
  const int rate = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 15;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const char* dir = std::getenv("OIDSCOPE_PROGRAM_DIR");
  const std::string programDir = dir ? std::string(dir) + "/" : std::string(OIDSCOPE_BENCH_PROGRAM_DIR "/");
  {
    MibLockGuard guard(mib_lock());
    if (mib_open_file((programDir + "rfc.bin").c_str()) != MIB_OK) {
      std::fprintf(stderr, "cannot load %srfc.bin\n", programDir.c_str());
      return 1;
    }
  }
  const auto settingsDir = std::filesystem::temp_directory_path() / ("trap_flood_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(settingsDir);
  std::vector<double> stalls, busies, shares, shownCounts, dropCounts;
  std::printf("rate %d/s for %d s per round\n", rate, seconds);
  for (int round = 0; round < rounds; ++round) {
    const uint16_t port = testsupport::freeUdpPort();
    const std::string settings = (settingsDir / "TrapLog.Dat").string();
    std::ofstream(settings) << "port=" << port << "\n";
    CTrapLogWindow window(settings, false);
    window.show();

    std::atomic<bool> done{false};
    std::thread sender([&] {
      int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_port = htons(port);
      to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      const auto start = std::chrono::steady_clock::now();
      const long total = long(rate) * seconds;
      for (long i = 0; i < total; ++i) {
        // Steady pacing in 10 ms slices, as a flood of many agents arrives.
        auto due = start + std::chrono::microseconds(i * 1000000L / rate);
        std::this_thread::sleep_until(due);
        auto bytes = trapBytes(uint32_t(i));
        ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
      }
      ::close(fd);
      done = true;
    });

    QElapsedTimer wall;
    wall.start();
    const double cpuStart = threadCpuMs();
    double longest = 0;
    double busiest = 0;
    qint64 last = wall.elapsed();
    double lastCpu = threadCpuMs();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
      const qint64 now = wall.elapsed();
      longest = std::max(longest, double(now - last));
      last = now;
      const double cpuNow = threadCpuMs();
      busiest = std::max(busiest, cpuNow - lastCpu);
      lastCpu = cpuNow;
    });
    tick.start();
    QEventLoop loop;
    QTimer finish;
    QObject::connect(&finish, &QTimer::timeout, [&] {
      if (done) loop.quit();
    });
    finish.start(50);
    loop.exec();
    // Let the last traps land.
    QEventLoop settle;
    QTimer::singleShot(3 * CTrapLogWindow::kDrainInterval, &settle, &QEventLoop::quit);
    settle.exec();
    tick.stop();
    sender.join();
    const double cpu = threadCpuMs() - cpuStart;
    const double share = cpu / double(wall.elapsed());
    std::printf("round %d: longest stall %.1f ms, longest busy %.1f ms, GUI thread CPU %.1f%% of wall, shown %zu, "
                "dropped %llu\n",
                round + 1, longest, busiest, share * 100, window.TrapCount(),
                static_cast<unsigned long long>(window.DroppedCount()));
    stalls.push_back(longest);
    busies.push_back(busiest);
    shares.push_back(share * 100);
    shownCounts.push_back(double(window.TrapCount()));
    dropCounts.push_back(double(window.DroppedCount()));
  }
  std::printf("median: longest stall %.1f ms, longest busy %.1f ms, GUI thread CPU %.1f%% of wall, shown %.0f, "
              "dropped %.0f\n",
              median(stalls), median(busies), median(shares), median(shownCounts), median(dropCounts));
  std::filesystem::remove_all(settingsDir);
  return 0;
}
