#include "browser/walk/walk_thread.h"

#include <vector>

#include "browser/walk/walk_agent.h"
#include "browser/walk/walk_names.h"
#include "mibdb/db/mib_question.h"
#include "platform/snmpmgr/snmp_util.h"
#include "snmp/render/agent_text.h"
#include "snmp/render/snmp_value_text.h"
#include "snmp/request/snmp_events.h"
#include "workspace/shell_api/default_agent.h"

struct WalkThread::State {
  uint64_t id = 0;
  std::shared_ptr<WalkMailbox> mailbox;
  WalkListener* listener = nullptr;
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::condition_variable cv;
  bool done = false;
};

namespace {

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
  explicit BlockSink(WalkThread::State& state) : state_(state) {
    block_.reserve(kFirstRoom);
    pending_.reserve(64);  // an answer's rows: one, or a getbulk's 50
  }

  int AddWalkRow(const AsnObjectIdentifier& oid, const char* oidText, const AsnAny& value) override {
    if (stopSeen()) return 0;  // the row is not added
    if (block_.isEmpty() && pending_.empty()) oldest_ = Clock::now();
    PendingRow row;
    const SnmpVarBind source{oid, value};
    if (!SnmpUtilVarBindCpy(&row.binding, &source)) {
      // No room for the copy: the row is built at once instead (after the
      // rows before it).
      buildPending();
      block_.push_back(buildRow(oid, QString::fromLatin1(oidText), value));
      return 1;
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
    WalkListener* listener = state_.listener;
    const uint64_t id = state_.id;
    state_.mailbox->post([listener, id, rows = std::move(block_)] { listener->OnWalkRows(id, rows); });
    block_ = WalkRowBlock();
    block_.reserve(kFirstRoom);
  }

  bool stopped() const { return stopped_; }

 private:
  // StopWalkEvent polled without waiting, or the walk's own flag; the first
  // sight answers with WalkStoppedEvent. The event is polled even when the
  // flag is set, so that a stop meant for this walk is consumed here and
  // does not linger for the other walk that polls the event.
  bool stopSeen() {
    if (stopped_) return true;
    const bool event = StopWalkEvent.wait(std::chrono::milliseconds(0));
    if (event || state_.stop.load()) {
      stopped_ = true;
      WalkStoppedEvent.set();
    }
    return stopped_;
  }

  static WalkRow buildRow(const AsnObjectIdentifier& oid, QString oidText, const AsnAny& value) {
    WalkNameFacts names;
    std::string text;
    {
      // Names, access and value text of the row: one question to the
      // library, which checks the database's currency once for all of them.
      MibQuestion question;
      names = LookUpWalkNames(oid.ids, oid.idLength);
      text = FormatSnmpValue(oid, value);
    }
    WalkRow row;
    row.oidText = std::move(oidText);
    row.type = value.asnType;
    row.fullName = QString::fromStdString(names.fullName);
    row.shortName = QString::fromStdString(names.shortName);
    row.value = AgentTextToQString(text);
    row.valueUtf8 = IsValidUtf8(text);
    row.access = QString::fromStdString(names.access);
    return row;
  }

  void buildPending() {
    for (PendingRow& row : pending_)
      block_.push_back(buildRow(row.binding.name, std::move(row.oidText), row.binding.value));
    pending_.clear();
  }

  WalkThread::State& state_;
  std::vector<PendingRow> pending_;  // rows added, their texts not built yet
  WalkRowBlock block_;
  Clock::time_point oldest_{};
  bool stopped_ = false;
};

void runWalk(WalkThread::State& state, const std::string& fromOid) {
  CSNMPObject record;
  record.m_strOid = fromOid.empty() ? ".1.3" : fromOid;

  WalkEnd end;
  if (!GetDefaultAgent(end.agent)) {
    end.noAgent = true;
  } else {
    record.m_strAgent = end.agent.m_strIPAddress;
    record.m_strReadCommunity = end.agent.m_strReadCommunity;
    record.m_nMode = 1;
    BlockSink sink(state);
    end.result = WalkAgent(record, sink);
    sink.HandOver();  // the last rows go before the end
    end.stopped = sink.stopped();
  }
  WalkListener* listener = state.listener;
  const uint64_t id = state.id;
  state.mailbox->post([listener, id, end] { listener->OnWalkEnded(id, end); });
}

}  // namespace

WalkThread::WalkThread(uint64_t walkId, std::shared_ptr<WalkMailbox> mailbox, WalkListener* listener)
    : id_(walkId), state_(std::make_shared<State>()) {
  state_->id = walkId;
  state_->mailbox = std::move(mailbox);
  state_->listener = listener;
}

WalkThread::~WalkThread() {
  if (!thread_.joinable()) return;
  state_->stop = true;
  if (!Wait(std::chrono::milliseconds(0))) thread_.detach();
}

void WalkThread::Start(std::string fromOid) {
  std::shared_ptr<State> state = state_;
  thread_ = std::thread([state, fromOid = std::move(fromOid)] {
    runWalk(*state, fromOid);
    std::lock_guard lock(state->mutex);
    state->done = true;
    state->cv.notify_all();
  });
}

void WalkThread::Stop() { state_->stop = true; }

bool WalkThread::Finished() const {
  std::lock_guard lock(state_->mutex);
  return state_->done;
}

bool WalkThread::Wait(std::chrono::milliseconds bound) {
  if (!thread_.joinable()) return true;
  {
    std::unique_lock lock(state_->mutex);
    if (!state_->cv.wait_for(lock, bound, [this] { return state_->done; })) return false;
  }
  thread_.join();
  return true;
}
