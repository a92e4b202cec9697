/*
 * Keeps the process-wide list of default agents under one mutex. Setting an agent either refreshes
 * the selected entry's communities or pushes a new selected entry on top, capped at kMaxEntries.
 * Rows edited elsewhere push their communities into every matching entry. Each mutator releases
 * the lock before emitting changed(), so a slot that calls back into the list does not lock the
 * mutex it already holds.
 */
#include "workspace/shell_api/default_agent.h"

#include <strings.h>

CDefaultAgentList& DefaultAgents() {
  static CDefaultAgentList list;
  return list;
}

int CDefaultAgentList::GetDefaultAgent(CSNMPAgent& out) const {
  std::lock_guard lock(mutex_);
  // A selection outside the entries counts as none; out is left untouched and 0 is returned.
  if (selected_ < 0 || selected_ >= static_cast<int>(entries_.size())) return 0;
  out = entries_[static_cast<size_t>(selected_)].agent;
  return 1;
}

void CDefaultAgentList::SetDefaultAgent(const CSNMPAgent& agent) {
  {
    std::lock_guard lock(mutex_);
    // IP addresses compare case-insensitively, so a selected entry differing only in letter case
    // is updated rather than duplicated.
    const bool sameAsSelected =
        selected_ >= 0 && selected_ < static_cast<int>(entries_.size()) &&
        ::strcasecmp(entries_[static_cast<size_t>(selected_)].agent.m_strIPAddress.c_str(),
                     agent.m_strIPAddress.c_str()) == 0;
    if (sameAsSelected) {
      CSNMPAgent& kept = entries_[static_cast<size_t>(selected_)].agent;
      if (kept.m_strReadCommunity != agent.m_strReadCommunity) kept.m_strReadCommunity = agent.m_strReadCommunity;
      if (kept.m_strWriteCommunity != agent.m_strWriteCommunity) kept.m_strWriteCommunity = agent.m_strWriteCommunity;
    } else {
      // For example, with four entries the new one goes in at index 0 and is selected, and the
      // fifth, the oldest, is dropped.
      Entry entry{agent.m_strHostName.empty() ? agent.m_strIPAddress : agent.m_strHostName, agent};
      entries_.insert(entries_.begin(), std::move(entry));
      selected_ = 0;
      if (entries_.size() > static_cast<size_t>(kMaxEntries)) entries_.pop_back();
    }
  }
  emit changed();
}

void CDefaultAgentList::FollowAgentRow(const CSNMPAgent& agent) {
  bool followed = false;
  {
    std::lock_guard lock(mutex_);
    for (Entry& entry : entries_) {
      CSNMPAgent& kept = entry.agent;
      // The loop does not stop at the first match; every entry with that address takes the row's
      // communities.
      if (::strcasecmp(kept.m_strIPAddress.c_str(), agent.m_strIPAddress.c_str()) != 0) continue;
      if (kept.m_strReadCommunity == agent.m_strReadCommunity &&
          kept.m_strWriteCommunity == agent.m_strWriteCommunity)
        continue;
      kept.m_strReadCommunity = agent.m_strReadCommunity;
      kept.m_strWriteCommunity = agent.m_strWriteCommunity;
      followed = true;
    }
  }
  if (followed) emit changed();
}

void CDefaultAgentList::Select(int index) {
  {
    std::lock_guard lock(mutex_);
    // Any out-of-range index becomes -1, and no signal is emitted when the selection stays the
    // same.
    const int next = (index >= 0 && index < static_cast<int>(entries_.size())) ? index : -1;
    if (next == selected_) return;
    selected_ = next;
  }
  emit changed();
}

void CDefaultAgentList::Clear() {
  {
    std::lock_guard lock(mutex_);
    entries_.clear();
    selected_ = -1;
  }
  emit changed();
}

std::vector<CDefaultAgentList::Entry> CDefaultAgentList::Entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

int CDefaultAgentList::Selected() const {
  std::lock_guard lock(mutex_);
  return selected_;
}
