// CMonitorGrid: the Graph page's list of monitored points on the grid list.
//
// One row per point (columns in monitor_columns.h). Beside its cells each
// row keeps its sample states (the 32-bit one, the 64-bit traffic history of
// a "Utilization" point, the history of a counter variable) and the
// agent's interface-description text (the choices of the Interface cell,
// kept also while the cell shows "None").
// At most kMaxTicked rows can be ticked for graphing at a time.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "monitor/graph/monitor_columns.h"
#include "monitor/poll/point_sampler.h"
#include "snmp/probes/hc_utilization.h"
#include "widgets/grid/grid_list.h"
#include "workspace/mib_data.h"
#include "workspace/monitor_data.h"
#include "workspace/snmp_agent.h"

class CMibModuleAdder;
class MibSession;

// What adding a point learned about it from the agent.
struct CMonitorPoint {
  CSNMPAgent agent;         // the current entry: host, address, communities, interfaces
  std::string oid;          // without instance
  int32_t type = 0;         // type byte of the value read
  std::string fullName;     // full name of the variable read
  bool multiInstance = false;  // read with ".1" rather than ".0"
  bool performance = false;    // a network-performance point
};

class CMonitorGrid : public CGridList {
  Q_OBJECT
 public:
  static constexpr int kMaxTicked = 8;

  // Concise names start at the session's tree top item.
  explicit CMonitorGrid(const MibSession& session, QWidget* parent = nullptr);

  // A new row for the point (ticked when fewer than kMaxTicked are); gives
  // its index.
  int AddPointRow(const CMonitorPoint& point);
  // A row re-created from the workspace document, ticked as stored.
  int AddRecordRow(const CMonitorData& record);
  // The row as the workspace document stores it (without the polling rate).
  CMonitorData RowRecord(int row) const;
  // Removes the row with its sample state; rows below move up.
  void RemovePointRow(int row);
  void RemoveAllRows();

  int TickedCount() const;
  // The ticked rows in row order, at most kMaxTicked.
  std::vector<int> TickedRows() const;

  CMibData& Sample(int row) { return rows_[static_cast<size_t>(row)].sample; }
  const CMibData& Sample(int row) const { return rows_[static_cast<size_t>(row)].sample; }
  // The 64-bit traffic history of a "Utilization" point, kept beside its sample.
  CHcTrafficSample& HcSample(int row) { return rows_[static_cast<size_t>(row)].hc; }
  const CHcTrafficSample& HcSample(int row) const { return rows_[static_cast<size_t>(row)].hc; }
  // The counter history of a plain counter variable, kept beside its sample.
  CCounterHistory& CounterHistory(int row) { return rows_[static_cast<size_t>(row)].counter; }
  const CCounterHistory& CounterHistory(int row) const { return rows_[static_cast<size_t>(row)].counter; }

  // 1 Short, 2 Long, 3 Concise: redisplays every MIB Variable cell.
  int NameStyle() const { return nameStyle_; }
  void SetNameStyle(int style);

  // What adds a module the database lacks to it (the row menu's "Add MODULE
  // to the Database"); without one the item is not offered.
  void SetModuleAdder(CMibModuleAdder* adder) { moduleAdder_ = adder; }

  // Texts of a row as stored bytes.
  std::string Text(int column, int row) const;

  // The objects of the points watched on the agent at the address (for an
  // interface's Utilization and Error ratio, the interface counters they
  // come from), each once, in row order.
  std::vector<std::string> PointObjects(const std::string& address) const;
  // Export for Prometheus: the points of the row's agent, for that agent.
  void ExportPointsForPrometheus(int row);

 signals:
  // The number of ticked rows may have changed.
  void tickedChanged();

 protected:
  bool CanSizeColumn(int column) const override;
  bool CanEditCell(int column, int row) const override;
  bool StandardMenuItems() const override { return true; }
  void OnMenuStart(int column, int row, int area, QMenu* menu) override;
  void OnMenuCommand(int column, int row, int area, int id) override;
  void OnCheckChanged(int column, int row, bool checked) override;
  // A click on a drop-down cell (MIB Variable, Interface) opens its list, as
  // F2 does.
  void OnCellClick(int column, int row) override;
  void OnDropDownChanged(int column, int row, int entry, const QString& text) override;

 private:
  const MibSession& session_;
  struct RowState {
    CMibData sample;
    CHcTrafficSample hc;
    CCounterHistory counter;
    std::string interfaceChoices;
  };

  // Commands 1004 / 1005 and 1003. graph: the stored Graph value, or none to
  // apply the limit.
  void fillPointRow(int row, const CMonitorPoint& point, std::optional<bool> graph);
  void fillAgentCells(int row, const CSNMPAgent& agent);
  void showInterfaceChoices(int row, const QString& current);
  QString nameOf(const std::string& fullName) const;
  // The MIB Variable name of a point: "hrSystemUptime.0 (HOST-RESOURCES-MIB,
  // not in this database)" when the database lacks its object and the MIB
  // folder's index names it, else the full name in the name style.
  QString variableName(const std::string& oid, bool multiInstance, const std::string& fullName) const;
  void addModuleMenuItem(QMenu* menu, int row);
  void addModuleOfRow(int row);
  std::string moduleOfRow(int row) const;
  CMibModuleAdder* moduleAdder_ = nullptr;

  std::vector<RowState> rows_;
  int nameStyle_ = 1;
};
