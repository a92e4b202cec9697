// The table view reading a 10,000-row ifTable (22 columns) in version 2c,
// against `snmptable -v2c -Cb` of the same table, rounds alternating:
//   wall    Refresh to the last row shown, against the snmptable process
//           from start to exit (target: at most 1.2 times);
//   stall   the longest the GUI thread's event loop did not run during the
//           read, seen by a 1 ms timer.
// The table comes from an agent of this benchmark on 127.0.0.1 that answers
// getnext and getbulk from a sorted map (answers up to 64 KB, at most 256
// bindings, as the codec allows). The window runs offscreen over the
// installed rfc.bin; snmptable reads IF-MIB from the program's MIB folder.
//   table_view_bench [ROWS] [ROUNDS]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "browser/table/table_grid.h"
#include "browser/table/table_shape.h"
#include "browser/table/table_view_window.h"
#include "engine/process_timing.h"
#include "mibdb/ber/snmp_ber.h"
#include "mibdb/db/mib.h"
#include "platform/messages/message_service.h"
#include "platform/snmpmgr/snmp_mgr.h"
#include "platform/snmpmgr/snmp_types.h"
#include "snmp/request/agent_versions.h"
#include "workspace/shell_api/default_agent.h"
#include "workspace/shell_api/program_env.h"
#include "workspace/snmp_setting_doc.h"

namespace {

using Table = std::map<ber::Oid, ber::Value>;

// Builds every instance of the 22 ifTable columns for rows 1 to `rows`, keyed entry.column.row,
// e.g. column 2 of row 5 is 1.3.6.1.2.1.2.2.1.2.5. TableAgent's getnext and getbulk walk the map
// in its key order.
Table makeIfTable(uint32_t rows) {
  Table t;
  const ber::Oid entry = {1, 3, 6, 1, 2, 1, 2, 2, 1};
  auto put = [&](uint32_t column, uint32_t row, ber::Value v) {
    ber::Oid oid = entry;
    oid.push_back(column);
    oid.push_back(row);
    t.emplace(std::move(oid), std::move(v));
  };
  using VT = ber::ValueType;
  for (uint32_t r = 1; r <= rows; ++r) {
    put(1, r, ber::Value::makeInteger(int32_t(r)));
    put(2, r, ber::Value::makeOctets(VT::OctetString, "GigabitEthernet0/" + std::to_string(r)));
    put(3, r, ber::Value::makeInteger(6));
    put(4, r, ber::Value::makeInteger(1500));
    put(5, r, ber::Value::makeUnsigned(VT::Gauge, 1000000000));
    // The last two bytes follow the row number (row 300 gives 0x01, 0x2c), so addresses differ per
    // row up to 65535 rows and repeat beyond.
    put(6, r, ber::Value::makeOctets(VT::OctetString, std::vector<uint8_t>{0, 0x1a, 0x2b, 0x3c, uint8_t(r >> 8), uint8_t(r)}));
    put(7, r, ber::Value::makeInteger(1));
    put(8, r, ber::Value::makeInteger(r % 3 ? 1 : 2));
    put(9, r, ber::Value::makeUnsigned(VT::TimeTicks, r * 100));
    // Row 7 column 10 holds 70; only column 21 is a Gauge.
    for (uint32_t c = 10; c <= 21; ++c) put(c, r, ber::Value::makeUnsigned(c == 21 ? VT::Gauge : VT::Counter, r * c));
    put(22, r, ber::Value::makeOid({0, 0}));
  }
  return t;
}

// Answers getnext and getbulk from the table, in the version asked.
class TableAgent {
 public:
  // Binding port 0 lets the system pick a free port, which getsockname reads back. The thread
  // starts last, once fd_ and port_ are set. The table is held by reference and must outlive the
  // agent.
  explicit TableAgent(const Table& table) : table_(table) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
    socklen_t len = sizeof local;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &len);
    port_ = ntohs(local.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  // The server polls with a 20 ms timeout, so it sees stop_ within about that time; the socket is
  // closed only after the join, so the thread never uses a closed descriptor.
  ~TableAgent() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  uint16_t port() const { return port_; }

 private:
  // upper_bound yields the first key strictly after `after`, which is getnext's rule; it returns
  // false once the walk passes the last key.
  bool next(const ber::Oid& after, ber::VarBind* out) const {
    auto it = table_.upper_bound(after);
    if (it == table_.end()) return false;
    out->oid = it->first;
    out->value = it->second;
    return true;
  }

  void serve() {
    std::vector<uint8_t> buf(65536), room(65536);
    ber::Message request;
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      sockaddr_in from{};
      socklen_t len = sizeof from;
      ssize_t n = ::recvfrom(fd_, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
      if (n <= 0) continue;
      if (ber::decodeMessage({buf.data(), size_t(n)}, &request, {false, ber::kAnyVersion}) != ber::kAsnOk) continue;
      // Copying the request keeps its other fields, such as the version; only type, error fields
      // and bindings are reset.
      ber::Message answer = request;
      answer.type = ber::PduType::Response;
      answer.errorStatus = 0;
      answer.errorIndex = 0;
      answer.bindings.clear();
      if (request.type == ber::PduType::GetNext) {
        for (size_t i = 0; i < request.bindings.size(); ++i) {
          ber::VarBind b;
          if (!next(request.bindings[i].oid, &b)) {
            // Version 1 has no end-of-view value, so past the end it returns the request's
            // bindings with an error status and the 1-based index of the binding that ran out.
            // Version 2c answers that binding with EndOfMibView at the asked identifier.
            if (request.version == ber::kVersion1) {
              answer.bindings = request.bindings;
              answer.errorStatus = 2;
              answer.errorIndex = int32_t(i + 1);
              break;
            }
            b.oid = request.bindings[i].oid;
            b.value = ber::Value::makeNull(ber::ValueType::EndOfMibView);
          }
          answer.bindings.push_back(std::move(b));
        }
      } else if (request.type == ber::PduType::GetBulk) {
        // Every binding is walked as a repeater: each repetition advances each cursor once.
        // Repetitions stop before the answer would pass ber::kMaxBindings; with 256 as that limit,
        // 22 columns give 11 repetitions (242 bindings). Asking for 0 repetitions still gets one.
        std::vector<ber::Oid> cursors;
        for (const auto& b : request.bindings) cursors.push_back(b.oid);
        const size_t width = cursors.size();
        const int reps = std::max(1, request.maxRepetitions());
        for (int r = 0; r < reps && answer.bindings.size() + width <= ber::kMaxBindings; ++r) {
          for (size_t i = 0; i < width; ++i) {
            ber::VarBind b;
            if (!next(cursors[i], &b)) {
              // A cursor past the end stays on its identifier, so later repetitions repeat
              // EndOfMibView for it.
              b.oid = cursors[i];
              b.value = ber::Value::makeNull(ber::ValueType::EndOfMibView);
            }
            cursors[i] = b.oid;
            answer.bindings.push_back(std::move(b));
          }
        }
      } else {
        continue;
      }
      std::span<const uint8_t> out;
      // If the answer cannot be encoded into the 64 KiB buffer, nothing is sent.
      if (ber::encodeMessage(answer, room, &out) != ber::kAsnOk) continue;
      ::sendto(fd_, out.data(), out.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
    }
  }

  const Table& table_;
  int fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
  const uint32_t rows = argc > 1 ? uint32_t(std::atoi(argv[1])) : 10000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const char* dir = std::getenv("OIDSCOPE_PROGRAM_DIR");
  const std::string programDir = dir ? std::string(dir) + "/" : std::string(OIDSCOPE_BENCH_PROGRAM_DIR "/");
  ProgramEnv().SetProgramDir(programDir);
  SettingDoc().BrowserNameStyle = 1;
  {
    MibLockGuard guard(mib_lock());
    if (mib_open_file((programDir + "rfc.bin").c_str()) != MIB_OK) return 1;
  }
  // Operator messages go to stderr and are answered Ok at once, so nothing waits on a dialog in
  // the offscreen run.
  MessageService::instance().setPresenter([](const OperatorMessage& m) {
    std::fprintf(stderr, "message: %s\n", m.text.c_str());
    return MessageAnswer::Ok;
  });
  const Table table = makeIfTable(rows);
  TableAgent agent(table);
  SnmpSessionSettings sessions;
  sessions.defaultPort = agent.port();
  SnmpMgrSetSessionSettings(sessions);
  // Holds the agent version file and snmptable's output for this process; it is removed at the
  // end.
  const auto tmp = std::filesystem::temp_directory_path() / ("table_view_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(tmp);
  CAgentVersions::Instance().Load((tmp / "AgentVersions.Dat").string());
  CAgentVersions::Instance().Force("127.0.0.1", SNMP_VERSION_2C);
  CSNMPAgent record;
  record.m_strIPAddress = "127.0.0.1";
  record.m_strReadCommunity = "public";
  CTableShape shape;
  if (!FindTableShape("ifTable", &shape)) return 1;

  const std::string peer = "127.0.0.1:" + std::to_string(agent.port());
  std::vector<double> ours, theirs, stalls;
  std::printf("%u rows x %zu columns\n", rows, shape.columns.size());
  for (int round = 0; round < rounds; ++round) {
    // Running snmptable through env with SNMPCONFPATH=/nonexistent keeps user configuration out of
    // its timing; each round times it before the table view.
    const benchsupport::Sample tool = benchsupport::timeProcess(
        {"env", "SNMPCONFPATH=/nonexistent", "snmptable", "-v2c", "-c", "public", "-Cb", "-m", "IF-MIB", "-M",
         programDir + "Mib Files", peer, "ifTable"},
        (tmp / "snmptable.out").string().c_str());

    // A 1 ms precise timer records the gap since its last timeout, so the longest gap is the
    // longest the event loop went without running timers: gaps of 1, 1 and 35 ms give 35. `last`
    // is set only after the window is built, so construction counts toward wall time but not
    // toward the stall.
    QElapsedTimer wall;
    double longest = 0;
    qint64 last = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
      const qint64 now = wall.elapsed();
      longest = std::max(longest, double(now - last));
      last = now;
    });
    QEventLoop loop;
    wall.start();
    CTableViewWindow window(shape, record);  // starts reading
    window.show();
    QObject::connect(&window, &CTableViewWindow::readFinished, &loop, &QEventLoop::quit);
    last = wall.elapsed();
    tick.start();
    loop.exec();
    tick.stop();
    const double ms = double(wall.elapsed());
    if (round == 0) {
      // Only the first round prints cells of the last row, as a check of what was read.
      CGridList* grid = window.findChild<CTableGrid*>(QStringLiteral("grid"));
      const int lastRow = grid->RowCount() - 1;
      std::printf("last row: %s | %s | %s | %s\n", grid->CellText(-1, lastRow).toStdString().c_str(),
                  grid->CellText(1, lastRow).toStdString().c_str(), grid->CellText(5, lastRow).toStdString().c_str(),
                  grid->CellText(21, lastRow).toStdString().c_str());
    }
    std::printf("round %d: table view %.0f ms (%d rows), snmptable %.0f ms, ratio %.2f, longest stall %.0f ms\n",
                round + 1, ms, window.TableRowCount(), tool.wall * 1000, ms / (tool.wall * 1000), longest);
    ours.push_back(ms);
    theirs.push_back(tool.wall * 1000);
    stalls.push_back(longest);
  }
  // Each median is taken over its own series, so the three medians may come from different rounds.
  std::printf("median: table view %.0f ms, snmptable %.0f ms, ratio %.2f, longest stall %.0f ms\n",
              benchsupport::median(ours), benchsupport::median(theirs),
              benchsupport::median(ours) / benchsupport::median(theirs), benchsupport::median(stalls));
  std::filesystem::remove_all(tmp);
  return 0;
}
