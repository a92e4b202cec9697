/*
 * Keeps the agent list as a vector of CAgentEntry rows and serves it as a Qt table model with the
 * AgentColumn columns. It provides display and edit text, the Monitor check state, and extra roles
 * for raw bytes, numbers and images. Each entry gets a key from lastKey_ that stays with it
 * through sorts and edits of its row. RowOfKey maps keys to rows through the rowOfKey_ cache,
 * which it fills when empty, and forgetKeyRows is called after each change of row order or count.
 * Each method that changes entries_ emits the matching model signals, so views follow the rows
 * without reading entries directly.
 */
#include "agents/model/agent_list_model.h"

#include <algorithm>
#include <numeric>

#include "agents/model/agent_columns.h"
#include "agents/model/ip_address_order.h"
#include "snmp/render/agent_text.h"
#include "workspace/shell_api/stored_text.h"

namespace {

// Indexed by AgentColumn, so the order must follow agent_columns.h; these are the horizontal
// header captions.
const char* const kColumnNames[kAgentColumnCount] = {
    "bOnline", "ifDescr",    "bSNMPBitmap", "Monitor",        "Agent",    "Host Name",
    "IP Address", "Read Community", "Write Community", "Contact Person", "Location", "Description"};

const char* onlineText(AgentOnline online) {
  switch (online) {
    case AgentOnline::Online: return "TRUE";
    case AgentOnline::Offline: return "FALSE";
    case AgentOnline::Unknown: break;
  }
  return "";
}

// Texts the agents sent: shown as UTF-8 when they are UTF-8.
bool isAgentText(int column) {
  return column == kColContact || column == kColLocation || column == kColDescription;
}

bool isCommunity(int column) { return column == kColRead || column == kColWrite; }

}  // namespace

// Online, SNMP, Monitor and Agent have no text field and give nullptr, so callers handle them
// column by column.
const std::string* AgentTextField(const CSNMPAgent& agent, int column) {
  switch (column) {
    case kColIfDescr: return &agent.m_strIfDescr;
    case kColHost: return &agent.m_strHostName;
    case kColAddress: return &agent.m_strIPAddress;
    case kColRead: return &agent.m_strReadCommunity;
    case kColWrite: return &agent.m_strWriteCommunity;
    case kColContact: return &agent.m_strContact;
    case kColLocation: return &agent.m_strLocation;
    case kColDescription: return &agent.m_strDescription;
    default: return nullptr;
  }
}

// Reuses the const mapping; the cast only removes the const that the call itself added, since the
// agent passed in is non-const.
std::string* AgentTextField(CSNMPAgent& agent, int column) {
  return const_cast<std::string*>(AgentTextField(static_cast<const CSNMPAgent&>(agent), column));
}

CAgentListModel::CAgentListModel(QObject* parent) : QAbstractTableModel(parent) {}

// Also rejects indexes of another model and rows past the end, so the role methods can index
// entries_ without further checks.
bool CAgentListModel::contains(const QModelIndex& index) const {
  return index.isValid() && index.model() == this && index.row() >= 0 && index.row() < rowCount() &&
         index.column() >= 0 && index.column() < kAgentColumnCount;
}

int CAgentListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int CAgentListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kAgentColumnCount; }

QVariant CAgentListModel::data(const QModelIndex& index, int role) const {
  if (!contains(index)) return QVariant();
  const CAgentEntry& entry = Entry(index.row());
  const int column = index.column();
  const std::string* text = AgentTextField(entry.agent, column);
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      // Online and SNMP have no text field, so their values come from the entry's online state and
      // SNMP counter.
      if (column == kColOnline) return QString::fromLatin1(onlineText(entry.online));
      if (column == kColSnmp) return entry.agent.m_nSNMP;
      if (!text) return QVariant();
      return isAgentText(column) ? AgentTextToQString(*text) : FromStoredText(*text);
    case Qt::CheckStateRole:
      if (column != kColMonitor) return QVariant();
      return entry.agent.m_nMonitor != 0 ? Qt::Checked : Qt::Unchecked;
    case AgentBytesRole:
      if (column == kColOnline) return QByteArray(onlineText(entry.online));
      if (!text) return QVariant();
      // The stored bytes unchanged, without the conversion the display role applies.
      return QByteArray(text->data(), static_cast<qsizetype>(text->size()));
    case AgentNumberRole:
      if (column == kColSnmp) return entry.agent.m_nSNMP;
      if (column == kColMonitor) return entry.agent.m_nMonitor != 0 ? 1 : 0;
      return QVariant();
    case AgentImageRole:
      if (column == kColAgent) return entry.agentImage;
      return QVariant();
    default:
      return QVariant();
  }
}

bool CAgentListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!contains(index)) return false;
  const int row = index.row();
  const int column = index.column();
  if (role == Qt::CheckStateRole && column == kColMonitor) {
    // Accepts either a Qt::CheckState or a plain int holding Qt::Checked; any other value counts
    // as unchecked.
    const bool on = value.value<Qt::CheckState>() == Qt::Checked ||
                    (value.typeId() == QMetaType::Int && value.toInt() == Qt::Checked);
    // Setting the state the row already has changes nothing and emits no signal, yet still reports
    // success.
    if (on != (Agent(row).m_nMonitor != 0)) SetMonitor(row, on);
    return true;
  }
  if (role != Qt::EditRole || !isCommunity(column)) return false;
  // A community edit is converted back to stored bytes; every other column or role is refused.
  SetStoredText(row, column, ToStoredText(value.toString()));
  return true;
}

Qt::ItemFlags CAgentListModel::flags(const QModelIndex& index) const {
  if (!contains(index)) return Qt::NoItemFlags;
  Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (isCommunity(index.column())) result |= Qt::ItemIsEditable;
  if (index.column() == kColMonitor) result |= Qt::ItemIsUserCheckable;
  return result;
}

QVariant CAgentListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) {
    if (section < 0 || section >= rowCount()) return QVariant();
    if (role == Qt::DisplayRole) return section + 1;
    if (role == AgentImageRole) return Entry(section).statusImage;
    return QVariant();
  }
  if (section < 0 || section >= kAgentColumnCount || role != Qt::DisplayRole) return QVariant();
  return QString::fromLatin1(kColumnNames[section]);
}

// Text columns sort by their stored bytes; the others by their online text or number rendered as a
// string.
std::string CAgentListModel::sortKey(const CAgentEntry& entry, int column) {
  if (const std::string* text = AgentTextField(entry.agent, column)) return *text;
  switch (column) {
    case kColOnline: return onlineText(entry.online);
    case kColSnmp: return std::to_string(entry.agent.m_nSNMP);
    case kColMonitor: return std::to_string(entry.agent.m_nMonitor);
    case kColAgent: return std::to_string(entry.agentImage);
    default: return std::string();
  }
}

void CAgentListModel::sort(int column, Qt::SortOrder order) {
  // With fewer than two rows or an unknown column there is nothing to reorder, so no layout
  // signals are sent.
  if (column < 0 || column >= kAgentColumnCount || entries_.size() < 2) return;
  const int count = rowCount();
  // Addresses are parsed once each, not at every comparison.
  std::vector<std::string> keys;
  std::vector<IpAddressOrderKey> addressKeys;
  if (column == kColAddress) {
    addressKeys.reserve(entries_.size());
    for (const CAgentEntry& entry : entries_) addressKeys.push_back(IpAddressOrder(entry.agent.m_strIPAddress));
  } else {
    keys.reserve(entries_.size());
    for (const CAgentEntry& entry : entries_) keys.push_back(sortKey(entry, column));
  }
  auto compare = [&](int a, int b) {
    if (column == kColAddress) {
      const auto c = addressKeys[a] <=> addressKeys[b];
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    const int c = keys[a].compare(keys[b]);  // byte by byte, as unsigned characters
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  };
  std::vector<int> sorted(count);
  std::iota(sorted.begin(), sorted.end(), 0);
  // Sorts row numbers rather than entries, so keys are looked up by index. The stable sort keeps
  // rows with equal keys in their current order in both directions, because descending uses c > 0
  // rather than reversing the result.
  std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
    const int c = compare(a, b);
    return order == Qt::AscendingOrder ? c < 0 : c > 0;
  });

  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // newPlace[old] is the row an entry moves to: if sorted is {2, 0, 1}, entry 2 goes to row 0,
  // entry 0 to row 1 and entry 1 to row 2, giving newPlace {1, 2, 0}.
  std::vector<int> newPlace(count);
  std::vector<CAgentEntry> reordered;
  reordered.reserve(entries_.size());
  for (int to = 0; to < count; ++to) {
    newPlace[sorted[to]] = to;
    reordered.push_back(std::move(entries_[sorted[to]]));
  }
  entries_ = std::move(reordered);
  forgetKeyRows();
  // Persistent indexes, such as those the grid holds, are moved to their entries' new rows between
  // the two layout signals, as Qt requires.
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& old : before) after.push_back(index(newPlace[old.row()], old.column()));
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

std::vector<CSNMPAgent> CAgentListModel::Agents() const {
  std::vector<CSNMPAgent> agents;
  agents.reserve(entries_.size());
  for (const CAgentEntry& entry : entries_) agents.push_back(entry.agent);
  return agents;
}

int CAgentListModel::FindAddress(const std::string& address) const {
  for (int row = 0; row < rowCount(); ++row) {
    const std::string& text = Agent(row).m_strIPAddress;
    // The search stops at the first empty address, so an agent listed after a row without an
    // address is not found.
    if (text.empty()) break;
    if (text == address) return row;
  }
  return -1;
}

void CAgentListModel::ResetEntries(std::vector<CAgentEntry> entries) {
  beginResetModel();
  entries_ = std::move(entries);
  for (CAgentEntry& entry : entries_) {
    // Monitor is normalised to 0 or 1, and each entry gets a new key, even one that had a key
    // before.
    entry.agent.m_nMonitor = entry.agent.m_nMonitor != 0 ? 1 : 0;
    entry.key = ++lastKey_;
  }
  forgetKeyRows();
  endResetModel();
}

int CAgentListModel::AppendEntry(CAgentEntry entry) {
  const int row = rowCount();
  entry.agent.m_nMonitor = entry.agent.m_nMonitor != 0 ? 1 : 0;
  entry.key = ++lastKey_;
  beginInsertRows(QModelIndex(), row, row);
  entries_.push_back(std::move(entry));
  forgetKeyRows();
  endInsertRows();
  return row;
}

void CAgentListModel::SetEntry(int row, CAgentEntry entry) {
  if (row < 0 || row >= rowCount()) return;
  entry.agent.m_nMonitor = entry.agent.m_nMonitor != 0 ? 1 : 0;
  // A replaced row keeps its old key, so status answers sent for it still find it.
  entry.key = entries_[static_cast<size_t>(row)].key;
  entries_[static_cast<size_t>(row)] = std::move(entry);
  rowChanged(row, 0, kAgentColumnCount - 1);
}

void CAgentListModel::RemoveEntries(std::vector<int> rows) {
  // Sorted, deduplicated and then removed from the highest row down, so each removal leaves the
  // lower row numbers still to come valid; out-of-range rows are skipped. For {5, 2, 5}, row 5 is
  // removed, then row 2.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    const int row = *it;
    if (row < 0 || row >= rowCount()) continue;
    beginRemoveRows(QModelIndex(), row, row);
    entries_.erase(entries_.begin() + row);
    forgetKeyRows();
    endRemoveRows();
  }
}

void CAgentListModel::rowChanged(int row, int firstColumn, int lastColumn) {
  emit dataChanged(index(row, firstColumn), index(row, lastColumn));
  // The vertical header is refreshed too, because the row's status image is shown there.
  emit headerDataChanged(Qt::Vertical, row, row);
}

void CAgentListModel::SetMonitor(int row, bool on) {
  if (row < 0 || row >= rowCount()) return;
  CAgentEntry& entry = entries_[static_cast<size_t>(row)];
  entry.agent.m_nMonitor = on ? 1 : 0;
  // Turning monitoring on or off resets the online state to Offline and shows the monitored or
  // not-monitored image until takeAnswer records an answer.
  entry.online = AgentOnline::Offline;
  entry.statusImage = on ? kImageMonitored : kImageNotMonitored;
  rowChanged(row, kColOnline, kColMonitor);
}

void CAgentListModel::SetAllMonitoring(bool on) {
  for (int row = 0; row < rowCount(); ++row) {
    CAgentEntry& entry = entries_[static_cast<size_t>(row)];
    entry.agent.m_nMonitor = on ? 1 : 0;
    if (on) {
      entry.online = AgentOnline::Offline;
    } else {
      entry.statusImage = kImageNotMonitored;
    }
    rowChanged(row, kColOnline, kColMonitor);
  }
}

// Returns whether the answer applies to this entry: its address still matches and the agent is
// monitored. changed says whether the online state and image actually moved, so an answer for an
// address edited since the ping was sent is dropped.
bool CAgentListModel::takeAnswer(CAgentEntry& entry, const std::string& address, bool replied, bool* changed) {
  *changed = false;
  if (entry.agent.m_strIPAddress != address || entry.agent.m_nMonitor == 0) return false;
  const AgentOnline state = replied ? AgentOnline::Online : AgentOnline::Offline;
  if (entry.online == state) return true;
  entry.online = state;
  entry.statusImage = replied ? kImageOnline : kImageOffline;
  *changed = true;
  return true;
}

bool CAgentListModel::ApplyStatus(int row, const std::string& address, bool replied) {
  if (row < 0 || row >= rowCount()) return false;
  bool changed = false;
  if (!takeAnswer(entries_[static_cast<size_t>(row)], address, replied, &changed)) return false;
  if (changed) rowChanged(row, kColOnline, kColOnline);
  return true;
}

int CAgentListModel::RowOfKey(AgentRowKey key) const {
  // The cache is built on first use after it was emptied, in one pass over all rows.
  if (rowOfKey_.empty() && !entries_.empty()) {
    rowOfKey_.reserve(entries_.size());
    for (size_t row = 0; row < entries_.size(); ++row) rowOfKey_.emplace(entries_[row].key, static_cast<int>(row));
  }
  const auto found = rowOfKey_.find(key);
  return found == rowOfKey_.end() ? -1 : found->second;
}

int CAgentListModel::ApplyStatusAnswers(const std::vector<CAgentStatusAnswer>& answers) {
  std::vector<int> changedRows;
  for (const CAgentStatusAnswer& answer : answers) {
    // Answers are matched by key rather than by row, so a sort since the ping started still
    // reaches the right entry, and a removed agent is skipped.
    const int row = RowOfKey(answer.key);
    if (row < 0) continue;
    bool changed = false;
    takeAnswer(entries_[static_cast<size_t>(row)], answer.address, answer.replied, &changed);
    if (changed) changedRows.push_back(row);
  }
  std::sort(changedRows.begin(), changedRows.end());
  changedRows.erase(std::unique(changedRows.begin(), changedRows.end()), changedRows.end());
  // Consecutive changed rows share one signal: changes in rows 3, 4, 5 and 9 give the ranges 3 to
  // 5 and 9 to 9.
  for (size_t at = 0; at < changedRows.size();) {
    size_t end = at + 1;
    while (end < changedRows.size() && changedRows[end] == changedRows[end - 1] + 1) ++end;
    const int first = changedRows[at], last = changedRows[end - 1];
    emit dataChanged(index(first, kColOnline), index(last, kColOnline));
    emit headerDataChanged(Qt::Vertical, first, last);
    at = end;
  }
  return static_cast<int>(changedRows.size());
}

void CAgentListModel::SetStoredText(int row, int column, const std::string& bytes) {
  if (row < 0 || row >= rowCount()) return;
  std::string* field = AgentTextField(entries_[static_cast<size_t>(row)].agent, column);
  // A column without a text field, or bytes equal to those already stored, changes nothing and
  // emits no signal.
  if (!field || *field == bytes) return;
  *field = bytes;
  const QModelIndex at = index(row, column);
  emit dataChanged(at, at);
}
