// The agent list of the Agents page: a view of the page's CAgentListModel on
// the toolkit's grid list, twelve columns and the "Status" row header, at
// least kMinRows rows (those past the agents empty).
//
// The grid shows the model: it follows the model's signals and writes the
// rows it shows from the model's roles; its cells are never read back for
// agent data. What the operator does to an agent's cells (a Monitor box, a
// community edited or replaced, a sort) goes to the model. The grid decides
// which context menu a right click gets and which cells may be edited; the
// commands of the menus that act on agents are reported as signals, for the
// page to carry out.
#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <string>
#include <vector>

#include "widgets/grid/grid_list.h"

class CAgentListModel;
class CReplaceDialog;

class CAgentGrid : public CGridList {
  Q_OBJECT
 public:
  static constexpr int kMinRows = 50;
  // The version of agentVersionChosen that lets the next contact find it.
  static constexpr int kAutomaticVersion = -1;

  explicit CAgentGrid(CAgentListModel* model, QWidget* parent = nullptr);

  // Columns, captions, widths and images as the page starts with them.
  void SetUpColumns();

  // The bytes an agent row's cell shows (from the model; empty for the
  // image, check-box and empty rows).
  std::string StoredText(int column, int row) const;

  // The Replace box of the last "Replace..." (null when none is open), the
  // column it works on, and its search position.
  CReplaceDialog* ReplaceBox() const;
  int ReplaceColumn() const { return replaceColumn_; }
  int ReplacePosition() const { return replacePosition_; }

  // The Replace box's three actions on the column.
  void FindNextInColumn(const QString& text);
  void ReplaceInColumn(const QString& text, const QString& with);
  void ReplaceAllInColumn(const QString& text, const QString& with);

 signals:
  // The commands of the context menus (and a double click on an SNMP agent).
  void setAsDefaultRequested(int row);
  void removeRequested();
  void graphRequested(int row, bool networkPerformance);
  void telnetRequested(int row);
  void discoverRequested(int row);
  void pauseRequested();
  void resumeRequested();
  void allMonitoringRequested(bool on);
  // SNMP_VERSION_1, SNMP_VERSION_2C or kAutomaticVersion.
  void agentVersionChosen(int row, int version);

 protected:
  bool CanSizeColumn(int column) const override;
  bool CanEditCell(int column, int row) const override;
  bool CanCheckCell(int column, int row) const override;
  bool CanSortColumn(int column) const override;
  void SortRows(int column, bool ascending) override;
  bool StandardMenuItems() const override { return true; }
  void OnMenuStart(int column, int row, int area, QMenu* menu) override;
  void OnMenuCommand(int column, int row, int area, int id) override;
  void OnCellDoubleClick(int column, int row) override;
  void OnCheckChanged(int column, int row, bool checked) override;
  void OnCellEdited(int column, int row, const QString& text) override;

 private:
  int agentCount() const;
  bool answersSnmp(int row) const;
  QString shownText(int column, int row) const;
  // Writes the grid rows first..last from the model's rows.
  void showRows(int first, int last);
  // All rows anew (the model was reset).
  void reload();
  void keepMinimumRows();
  // A reordering of the model's rows (its sort): the grid's rows follow,
  // and with them the selection and the current row.
  void holdRowOrder();
  void followRowOrder();
  void openReplaceBox(int column);
  void addVersionItems(int row, QMenu* menu);

  CAgentListModel* model_;
  std::vector<QPersistentModelIndex> heldOrder_;
  QPointer<CReplaceDialog> replaceBox_;
  int replaceColumn_ = -1;
  int replacePosition_ = 0;
};
