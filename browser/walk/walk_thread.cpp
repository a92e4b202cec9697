#include "browser/walk/walk_thread.h"

#include <vector>

#include "browser/walk/walk_agent.h"
#include "browser/walk/walk_row_builder.h"
#include "platform/snmpmgr/snmp_util.h"
#include "workspace/shell_api/default_agent.h"

namespace {

// What the walk hands its rows and its end to.
struct WalkOutlet {
  uint64_t id = 0;
  std::shared_ptr<worker::WorkerMailbox> mailbox;
  WalkListener* listener = nullptr;  // reached on the mailbox's thread only
  WalkLimits limits;
};

// What a row's texts take on the GUI thread.
int64_t textBytes(const WalkRow& row) {
  const qsizetype chars = row.oidText.size() + row.fullName.size() + row.shortName.size() + row.value.size() +
                          row.valueTip.size() + row.access.size();
  return int64_t{2} * chars;
}

using Clock = std::chrono::steady_clock;
// Room a new block starts with: a slow agent's blocks hold a row or two.
constexpr int kFirstRoom = 200;

// A binding of the agent's answer, kept until its row is built.
struct PendingRow {
  SnmpVarBind binding{};
  QString oidText;
  PendingRow() = default;
  PendingRow(const PendingRow&) = delete;
  PendingRow& operator=(const PendingRow&) = delete;
  PendingRow(PendingRow&& other) noexcept : binding(other.binding), oidText(std::move(other.oidText)) {
    other.binding = SnmpVarBind{};
  }
  PendingRow& operator=(PendingRow&&) = delete;
  ~PendingRow() { SnmpUtilVarBindFree(&binding); }
};

// Builds the rows on the walk thread and hands them over in blocks.
//
// A row's texts (names, access and value, from the MIB database) are built
// while the walk waits for the agent's next answer: the answer's bindings
// are only copied as they come, and built when the next request has gone
// out (the session asks StopRequested first thing in every wait). So the
// database's work overlaps the agent's instead of delaying the next request.
class BlockSink : public WalkRowSink {
 public:
  BlockSink(const WalkOutlet& outlet, std::stop_token stop) : outlet_(outlet), stop_(std::move(stop)) {
    block_.reserve(kFirstRoom);
    pending_.reserve(64);  // an answer's rows: one, or a getbulk's 50
  }

  int AddWalkRow(const AsnObjectIdentifier& oid, const char* oidText, const AsnAny& value) override {
    if (stopSeen()) return 0;  // the row is not added
    if (limit_ != WalkEnd::kNoLimit) return 0;
    if (rows_ >= outlet_.limits.maxRows) {
      limit_ = WalkEnd::kRowLimit;
      return 0;
    }
    ++rows_;
    if (block_.isEmpty() && pending_.empty()) oldest_ = Clock::now();
    PendingRow row;
    const SnmpVarBind source{oid, value};
    if (!SnmpUtilVarBindCpy(&row.binding, &source)) {
      // No room for the copy: the row is built at once instead (after the
      // rows before it).
      buildPending();
      WalkRowBuilder::Batch batch(builder_);
      keep(builder_.Build(oid, QString::fromLatin1(oidText), value));
      return limit_ == WalkEnd::kNoLimit ? 1 : 0;
    }
    row.oidText = QString::fromLatin1(oidText);
    pending_.push_back(std::move(row));
    return 1;
  }

  // Asked as each request starts to wait and every few milliseconds while
  // it waits: the rows of the last answer are built now, and the rows that
  // wait go to the page meanwhile, so they do not hang behind a slow answer.
  bool StopRequested() override {
    if (stopSeen()) return true;
    buildPending();
    // A walk at its bound waits for no more answers.
    if (limit_ != WalkEnd::kNoLimit) return true;
    if (!block_.isEmpty() &&
        (block_.size() >= WalkThread::kBlockRows || Clock::now() - oldest_ >= WalkThread::kHandOverAfter)) {
      HandOver();
    }
    return false;
  }

  // The rows added so far go to the page.
  void HandOver() {
    buildPending();
    if (block_.isEmpty()) return;
    WalkListener* listener = outlet_.listener;
    const uint64_t id = outlet_.id;
    outlet_.mailbox->Post([listener, id, rows = std::move(block_)] { listener->OnWalkRows(id, rows); });
    block_ = WalkRowBlock();
    block_.reserve(kFirstRoom);
  }

  bool stopped() const { return stopped_; }
  // The bound that ended the walk (WalkEnd::Limit), and the rows added.
  int limit() const { return limit_; }
  int64_t rows() const { return rows_; }

 private:
  // Once seen, a stop stays seen for the rest of the walk.
  bool stopSeen() {
    if (!stopped_ && stop_.stop_requested()) stopped_ = true;
    return stopped_;
  }

  // The rows of an answer are built in one batch (one question to the MIB
  // library).
  void buildPending() {
    if (pending_.empty()) return;
    WalkRowBuilder::Batch batch(builder_);
    for (PendingRow& row : pending_) keep(builder_.Build(row.binding.name, std::move(row.oidText), row.binding.value));
    pending_.clear();
  }

  // A built row goes into the block unless the texts of the walk have
  // reached their bound; from then on the walk ends (the next row is
  // refused) and the rows after it are dropped.
  void keep(WalkRow row) {
    if (limit_ == WalkEnd::kTextLimit) {
      --rows_;
      return;
    }
    const int64_t bytes = textBytes(row);
    if (textBytes_ + bytes > outlet_.limits.maxTextBytes) {
      limit_ = WalkEnd::kTextLimit;
      --rows_;
      return;
    }
    textBytes_ += bytes;
    block_.push_back(std::move(row));
  }

  const WalkOutlet& outlet_;
  std::stop_token stop_;
  std::vector<PendingRow> pending_;  // rows added, their texts not built yet
  WalkRowBuilder builder_;
  WalkRowBlock block_;
  Clock::time_point oldest_{};
  bool stopped_ = false;
  int limit_ = WalkEnd::kNoLimit;
  int64_t rows_ = 0;       // rows added and not dropped
  int64_t textBytes_ = 0;  // the texts of the rows built
};

void runWalk(const WalkOutlet& outlet, const std::string& fromOid, std::stop_token stop) {
  CSNMPObject record;
  record.m_strOid = fromOid.empty() ? ".1.3" : fromOid;

  WalkEnd end;
  end.fromOid = record.m_strOid;
  if (!GetDefaultAgent(end.agent)) {
    end.noAgent = true;
  } else {
    record.m_strAgent = end.agent.m_strIPAddress;
    record.m_strReadCommunity = end.agent.m_strReadCommunity;
    record.m_nMode = 1;
    BlockSink sink(outlet, std::move(stop));
    end.result = WalkAgent(record, sink, &end.failure);
    sink.HandOver();  // the last rows go before the end
    end.stopped = sink.stopped();
    end.limit = sink.limit();
    end.rows = sink.rows();
  }
  WalkListener* listener = outlet.listener;
  const uint64_t id = outlet.id;
  outlet.mailbox->Post([listener, id, end] { listener->OnWalkEnded(id, end); });
}

}  // namespace

WalkThread::WalkThread(uint64_t walkId, std::shared_ptr<worker::WorkerMailbox> mailbox, WalkListener* listener,
                       WalkLimits limits)
    : id_(walkId), mailbox_(std::move(mailbox)), listener_(listener), limits_(limits) {}

WalkThread::~WalkThread() { thread_.Shutdown(std::chrono::milliseconds(0)); }

void WalkThread::Start(std::string fromOid) {
  thread_.Start([outlet = WalkOutlet{id_, mailbox_, listener_, limits_}, fromOid = std::move(fromOid)](
                    std::stop_token stop) { runWalk(outlet, fromOid, stop); });
}
