// The default SNMP agent: the entries of the main window's "Default SNMP
// Agent" box, newest first, each owning a copy of its agent's record.
//
// The box shows this list; the Browser page's walk thread asks for the
// selected agent, so the entries live here under a lock rather than in the
// widget, and the widget follows the changed() signal on the GUI thread.
#pragma once

#include <QObject>
#include <mutex>
#include <string>
#include <vector>

#include "workspace/snmp_agent.h"

class CDefaultAgentList : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxEntries = 4;

  struct Entry {
    std::string display;  // host name, or IP address when the host name is empty
    CSNMPAgent agent;
  };

  // 1 with a copy of the selected entry's record, 0 when none is selected.
  int GetDefaultAgent(CSNMPAgent& out) const;
  // Makes the agent the default: the selected entry when it has the same IP
  // address (its communities are updated), else a new entry on top, selected;
  // the oldest entry goes when there would be five.
  void SetDefaultAgent(const CSNMPAgent& agent);
  // The agent's row changed (its communities edited or replaced on the
  // Agents page): every entry of its IP address takes the row's
  // communities, so that what is sent to the agent is what its row shows.
  // Order and selection stay.
  void FollowAgentRow(const CSNMPAgent& agent);
  // The operator picked entry index in the box (-1: none).
  void Select(int index);
  void Clear();

  std::vector<Entry> Entries() const;
  int Selected() const;

 signals:
  // Entries or selection changed; emitted on the thread that changed them.
  void changed();

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  int selected_ = -1;
};

// The process-wide list behind the box.
CDefaultAgentList& DefaultAgents();

// Shorthands used by the pages.
inline int GetDefaultAgent(CSNMPAgent& out) { return DefaultAgents().GetDefaultAgent(out); }
inline void SetDefaultAgent(const CSNMPAgent& agent) { DefaultAgents().SetDefaultAgent(agent); }
