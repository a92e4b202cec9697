// The model under the agent list, on its own and under Qt's model checker:
// the texts as shown and as stored, the sort, the operator's switches and the
// status monitor's answers.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <algorithm>
#include <memory>

#include "agents/model/agent_columns.h"
#include "agents/model/agent_list_model.h"

namespace {

CAgentEntry entry(const std::string& host, const std::string& address, int snmp = 0, int monitor = 1) {
  CAgentEntry e;
  e.agent.m_strHostName = host;
  e.agent.m_strIPAddress = address;
  e.agent.m_nSNMP = snmp;
  e.agent.m_nMonitor = monitor;
  e.agentImage = snmp ? kImageAgent : -1;
  return e;
}

class AgentListModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model_ = std::make_unique<CAgentListModel>();
    tester_ = std::make_unique<QAbstractItemModelTester>(model_.get(),
                                                         QAbstractItemModelTester::FailureReportingMode::Fatal);
  }
  std::vector<std::string> column(int c) const {
    std::vector<std::string> out;
    for (int row = 0; row < model_->rowCount(); ++row) {
      const QByteArray bytes = model_->index(row, c).data(AgentBytesRole).toByteArray();
      out.emplace_back(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    return out;
  }
  std::unique_ptr<CAgentListModel> model_;
  std::unique_ptr<QAbstractItemModelTester> tester_;
};

TEST_F(AgentListModelTest, TextsShowAsTheListShowsThemAndKeepTheirBytes) {
  CAgentEntry e = entry("host", "127.0.0.5", 1);
  e.agent.m_strReadCommunity = std::string("caf\xE9", 4);  // a stored text: one character per byte
  e.agent.m_strContact = "Jos\xC3\xA9";                    // an agent's UTF-8
  e.agent.m_strLocation = "K\xF6ln";                       // an 8-bit agent's text
  model_->AppendEntry(e);
  ASSERT_EQ(model_->rowCount(), 1);
  ASSERT_EQ(model_->columnCount(), kAgentColumnCount);
  const struct {
    int column;
    QString shown;
    std::string bytes;
  } cells[] = {
      {kColRead, QStringLiteral("caf") + QChar(0xE9), e.agent.m_strReadCommunity},
      {kColContact, QStringLiteral("Jos") + QChar(0xE9), e.agent.m_strContact},
      {kColLocation, QStringLiteral("K") + QChar(0xF6) + QStringLiteral("ln"), e.agent.m_strLocation},
      {kColOnline, QString(), ""},
  };
  for (const auto& c : cells) {
    const QModelIndex at = model_->index(0, c.column);
    EXPECT_EQ(at.data(Qt::DisplayRole).toString(), c.shown) << c.column;
    const QByteArray bytes = at.data(AgentBytesRole).toByteArray();
    EXPECT_EQ(std::string(bytes.constData(), bytes.size()), c.bytes) << c.column;
  }
  EXPECT_EQ(model_->index(0, kColSnmp).data(AgentNumberRole).toInt(), 1);
  EXPECT_EQ(model_->index(0, kColAgent).data(AgentImageRole).toInt(), kImageAgent);
  EXPECT_EQ(model_->index(0, kColMonitor).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
  EXPECT_EQ(model_->headerData(0, Qt::Horizontal).toString(), QStringLiteral("bOnline"));

  // Only the communities are edited, only the Monitor box is switched; an
  // edit stores the text's bytes.
  for (int c = 0; c < kAgentColumnCount; ++c) {
    const Qt::ItemFlags flags = model_->flags(model_->index(0, c));
    EXPECT_EQ(bool(flags & Qt::ItemIsEditable), c == kColRead || c == kColWrite) << c;
    EXPECT_EQ(bool(flags & Qt::ItemIsUserCheckable), c == kColMonitor) << c;
  }
  EXPECT_FALSE(model_->setData(model_->index(0, kColHost), QStringLiteral("other")));
  ASSERT_TRUE(model_->setData(model_->index(0, kColWrite), QStringLiteral("w") + QChar(0xFC)));
  EXPECT_EQ(model_->Agent(0).m_strWriteCommunity, "w\xFC");
  EXPECT_EQ(model_->Agent(0).m_strHostName, "host");
}

TEST_F(AgentListModelTest, SortIsStableAddressesByNumberOthersByBytesAndIndexesFollowTheRows) {
  model_->ResetEntries({entry("b", "127.0.0.10"), entry("a", "127.0.0.9"), entry("C", "not-an-address"),
                        entry("a", "127.0.0.100"), entry("e", "127.0.0.2")});
  const QPersistentModelIndex held(model_->index(2, kColHost));  // "C"
  const struct {
    int column;
    Qt::SortOrder order;
    int expectedColumn;
    std::vector<std::string> expected;
  } sorts[] = {
      {kColAddress, Qt::AscendingOrder, kColAddress,
       {"127.0.0.2", "127.0.0.9", "127.0.0.10", "127.0.0.100", "not-an-address"}},
      {kColAddress, Qt::DescendingOrder, kColAddress,
       {"not-an-address", "127.0.0.100", "127.0.0.10", "127.0.0.9", "127.0.0.2"}},
      // Equal names keep the order they had (the addresses descending).
      {kColHost, Qt::AscendingOrder, kColAddress,
       {"not-an-address", "127.0.0.100", "127.0.0.9", "127.0.0.10", "127.0.0.2"}},
  };
  for (const auto& s : sorts) {
    model_->sort(s.column, s.order);
    EXPECT_EQ(column(s.expectedColumn), s.expected) << s.column << " " << s.order;
    ASSERT_TRUE(held.isValid());
    EXPECT_EQ(held.data().toString(), QStringLiteral("C"));
    EXPECT_EQ(model_->index(held.row(), kColAddress).data().toString(), QStringLiteral("not-an-address"));
  }
}

// IPv4 addresses by number (a text that is no address among them as
// 255.255.255.255), then IPv6 addresses by number.
TEST_F(AgentListModelTest, AddressSortPutsIpv6AfterIpv4) {
  const std::vector<std::string> sorted = {"0.0.0.1",     "10.0.0.9",     "10.0.0.10",     "not-an-address",
                                           "::1",         "2001:db8::2",  "2001:db8::10",  "fe80::1"};
  std::vector<CAgentEntry> entries;
  for (auto at = sorted.rbegin(); at != sorted.rend(); ++at) entries.push_back(entry("h", *at));
  std::swap(entries[1], entries[5]);
  model_->ResetEntries(std::move(entries));
  model_->sort(kColAddress, Qt::AscendingOrder);
  EXPECT_EQ(column(kColAddress), sorted);
}

TEST_F(AgentListModelTest, MonitorSwitchesAndPingAnswers) {
  model_->ResetEntries({entry("a", "127.0.0.2"), entry("b", "127.0.0.3"), entry("c", "127.0.0.4", 0, 0)});
  const auto status = [&](int row) { return model_->headerData(row, Qt::Vertical, AgentImageRole).toInt(); };
  const auto online = [&](int row) { return model_->index(row, kColOnline).data().toString().toStdString(); };

  EXPECT_TRUE(model_->ApplyStatus(0, "127.0.0.2", true));
  EXPECT_EQ(online(0), "TRUE");
  EXPECT_EQ(status(0), kImageOnline);
  EXPECT_TRUE(model_->ApplyStatus(1, "127.0.0.3", false));
  EXPECT_EQ(online(1), "FALSE");
  EXPECT_EQ(status(1), kImageOffline);
  // An answer for a row that changed since the ping, or is not watched.
  EXPECT_FALSE(model_->ApplyStatus(1, "127.0.0.2", true));
  EXPECT_FALSE(model_->ApplyStatus(2, "127.0.0.4", true));
  EXPECT_FALSE(model_->ApplyStatus(7, "127.0.0.4", true));
  EXPECT_EQ(online(2), "");

  // The operator's box: through setData, as a view switches it.
  QSignalSpy changed(model_.get(), &QAbstractItemModel::dataChanged);
  ASSERT_TRUE(model_->setData(model_->index(0, kColMonitor), Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(model_->Agent(0).m_nMonitor, 0);
  EXPECT_EQ(online(0), "FALSE");
  EXPECT_EQ(status(0), kImageNotMonitored);
  model_->SetMonitor(0, true);
  EXPECT_EQ(status(0), kImageMonitored);

  // Turn All OFF marks every row; Turn All ON forgets every answer and keeps
  // the images.
  model_->SetAllMonitoring(false);
  for (int row = 0; row < 3; ++row) EXPECT_EQ(status(row), kImageNotMonitored) << row;
  model_->ApplyStatus(1, "127.0.0.3", true);
  EXPECT_EQ(online(1), "FALSE");  // not watched
  model_->SetAllMonitoring(true);
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(model_->Agent(row).m_nMonitor, 1) << row;
    EXPECT_EQ(online(row), "FALSE") << row;
    EXPECT_EQ(status(row), kImageNotMonitored) << row;
  }

  model_->RemoveEntries({2, 0, 2});
  ASSERT_EQ(model_->rowCount(), 1);
  EXPECT_EQ(model_->Agent(0).m_strHostName, "b");
  EXPECT_EQ(model_->FindAddress("127.0.0.3"), 0);
  EXPECT_EQ(model_->FindAddress("127.0.0.2"), -1);
}

// The status monitor's answers name rows by key: a sort, a removal or a
// replaced row between the ping and its answer sends each answer to the row
// it was meant for or drops it, and the rows that changed are announced once
// per run of adjacent rows.
TEST_F(AgentListModelTest, StatusAnswersFindTheirRowsAfterASort) {
  model_->ResetEntries({entry("a", "10.0.0.1"), entry("b", "10.0.0.2"), entry("c", "10.0.0.3", 0, 0),
                        entry("d", "10.0.0.4"), entry("e", "10.0.0.5"), entry("f", "10.0.0.6")});
  std::vector<AgentRowKey> keys;
  for (int row = 0; row < model_->rowCount(); ++row) keys.push_back(model_->Entry(row).key);
  std::vector<AgentRowKey> distinct = keys;
  std::sort(distinct.begin(), distinct.end());
  ASSERT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end()) << "keys must differ";
  for (int row = 0; row < model_->rowCount(); ++row) EXPECT_EQ(model_->RowOfKey(keys[row]), row);

  // Between the ping and the answers: sorted (f e d c b a), "e" removed,
  // "d" replaced by a record with another address, "g" added.
  model_->sort(kColHost, Qt::DescendingOrder);
  EXPECT_EQ(model_->RowOfKey(keys[0]), 5);
  model_->RemoveEntries({1});
  model_->SetEntry(1, entry("d", "10.0.0.40"));
  model_->AppendEntry(entry("g", "10.0.0.1"));
  EXPECT_EQ(model_->Entry(1).key, keys[3]) << "a replaced row keeps its key";
  EXPECT_EQ(model_->RowOfKey(keys[4]), -1);
  ASSERT_EQ(column(kColHost), (std::vector<std::string>{"f", "d", "c", "b", "a", "g"}));

  QSignalSpy headers(model_.get(), &QAbstractItemModel::headerDataChanged);
  QSignalSpy cells(model_.get(), &QAbstractItemModel::dataChanged);
  const int changed = model_->ApplyStatusAnswers({
      {keys[0], "10.0.0.1", true},   // a, now row 4
      {keys[1], "10.0.0.2", false},  // b, now row 3
      {keys[2], "10.0.0.3", true},   // c is not watched
      {keys[3], "10.0.0.4", true},   // d holds another address now
      {keys[4], "10.0.0.5", true},   // e is gone
      {keys[5], "10.0.0.6", true},   // f, row 0
  });
  EXPECT_EQ(changed, 3);
  const auto status = [&](int row) { return model_->headerData(row, Qt::Vertical, AgentImageRole).toInt(); };
  const int expected[] = {kImageOnline, -1, -1, kImageOffline, kImageOnline, -1};
  for (int row = 0; row < model_->rowCount(); ++row) EXPECT_EQ(status(row), expected[row]) << row;
  EXPECT_EQ(model_->index(4, kColOnline).data().toString(), QStringLiteral("TRUE"));
  EXPECT_EQ(model_->index(5, kColOnline).data().toString(), QString()) << "g shares a's address, not its row";
  // Rows 0 and 3..4: two runs.
  ASSERT_EQ(headers.count(), 2);
  ASSERT_EQ(cells.count(), 2);
  EXPECT_EQ(headers[0][1].toInt(), 0);
  EXPECT_EQ(headers[0][2].toInt(), 0);
  EXPECT_EQ(headers[1][1].toInt(), 3);
  EXPECT_EQ(headers[1][2].toInt(), 4);
  // The same answers again change nothing.
  EXPECT_EQ(model_->ApplyStatusAnswers({{keys[0], "10.0.0.1", true}, {keys[5], "10.0.0.6", true}}), 0);
  EXPECT_EQ(headers.count(), 2);
}

}  // namespace
