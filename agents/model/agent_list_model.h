// The agents of the Agents page: one row per agent record (CSNMPAgent), with
// what the list shows beside the record (the answer of the last ping, the
// row's status image and the Agent image).
//
// Columns are the agent list's (AgentColumn). Qt::DisplayRole gives a text as
// the list shows it: the texts of the stored files one character per byte
// (stored_text.h), the texts the agents sent (contact, location, description)
// as agent texts (agent_text.h). The raw values have roles of their own from
// Qt::UserRole, so that sorting, storing and the workers never parse shown
// text. The row's status image is the vertical header's AgentImageRole.
//
// The model belongs to the GUI thread. The workers of the page take copies
// of what they need and hand their results back to the page, which writes
// them here.
#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "workspace/snmp_agent.h"

// The answer of the status monitor's last ping of the row (the hidden
// "bOnline" column: "", "TRUE", "FALSE").
enum class AgentOnline : quint8 { Unknown, Online, Offline };

// Names a row of the list for as long as it is there, wherever sorts move
// it: what the status monitor's answers are addressed to.
using AgentRowKey = uint64_t;

struct CAgentEntry {
  CSNMPAgent agent;  // m_nMonitor is 0 or 1
  AgentOnline online = AgentOnline::Unknown;
  int statusImage = -1;  // AgentImage of the row header, -1: none
  int agentImage = -1;   // AgentImage of the Agent column, -1: none
  AgentRowKey key = 0;   // given by the model when the row is added
};

// The status monitor's answer for the row it pinged.
struct CAgentStatusAnswer {
  AgentRowKey key = 0;
  std::string address;  // the row's address when it was pinged
  bool replied = false;
};

enum AgentListRole {
  AgentBytesRole = Qt::UserRole,  // QByteArray: the bytes of a text column
  AgentNumberRole,                // int: the SNMP flag, the Monitor state (1/0)
  AgentImageRole,                 // int: the Agent column's image; in the vertical header, the status image
};

class CAgentListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit CAgentListModel(QObject* parent = nullptr);

  // QAbstractItemModel. The Read and Write Community columns are editable,
  // the Monitor column checkable (a switch by the operator: SetMonitor).
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  // A stable sort. IP addresses compare as numbers (ip_address_order.h),
  // every other column byte by byte as its stored text.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  const CAgentEntry& Entry(int row) const { return entries_[static_cast<size_t>(row)]; }
  const CSNMPAgent& Agent(int row) const { return Entry(row).agent; }
  std::vector<CSNMPAgent> Agents() const;
  // The first row whose address is exactly `address` (the search ends at a
  // row without an address); -1 when none.
  int FindAddress(const std::string& address) const;

  // One reset with these rows.
  void ResetEntries(std::vector<CAgentEntry> entries);
  // A new last row; gives its number.
  int AppendEntry(CAgentEntry entry);
  // Replaces the whole row (it keeps its key).
  void SetEntry(int row, CAgentEntry entry);
  // Removes the rows (any order, duplicates ignored), one removal each from
  // the last up.
  void RemoveEntries(std::vector<int> rows);

  // The operator switched the row's Monitor box: the ping answer is
  // forgotten ("FALSE") and the status image tells whether it is watched.
  void SetMonitor(int row, bool on);
  // Turn All ON: every row watched, its answer forgotten; Turn All OFF: none
  // watched, every status image "not monitored".
  void SetAllMonitoring(bool on);
  // A ping of the row's address answered or not. Ignored when the row no
  // longer holds that address or is not watched (the rows may have been
  // sorted, removed or switched off since the ping); false then.
  bool ApplyStatus(int row, const std::string& address, bool replied);
  // A batch of answers, each for the row of its key wherever that row is now
  // (a sort since the ping moved it), ignored as ApplyStatus ignores them.
  // The rows whose status changed are announced once per run of adjacent
  // rows, not once each. Gives the number of rows that changed.
  int ApplyStatusAnswers(const std::vector<CAgentStatusAnswer>& answers);
  // The row of the key; -1 when it is gone.
  int RowOfKey(AgentRowKey key) const;
  // The bytes of a text column of the row (the Read and Write Community,
  // what the operator edits and replaces).
  void SetStoredText(int row, int column, const std::string& bytes);

 private:
  bool contains(const QModelIndex& index) const;
  // The columns of the row that changed, and its status image.
  void rowChanged(int row, int firstColumn, int lastColumn);
  // The column's text as stored, the key of the byte-wise sort.
  static std::string sortKey(const CAgentEntry& entry, int column);
  // Applies one answer to the row's entry; true when it was taken, with
  // *changed telling whether the row's status changed.
  static bool takeAnswer(CAgentEntry& entry, const std::string& address, bool replied, bool* changed);
  // Rows moved, came or went: the rows of the keys are looked up anew.
  void forgetKeyRows() { rowOfKey_.clear(); }

  std::vector<CAgentEntry> entries_;
  AgentRowKey lastKey_ = 0;
  // Built when first needed after the rows moved.
  mutable std::unordered_map<AgentRowKey, int> rowOfKey_;
};

// The bytes of a text column of the record (nothing for the other columns).
const std::string* AgentTextField(const CSNMPAgent& agent, int column);
std::string* AgentTextField(CSNMPAgent& agent, int column);
