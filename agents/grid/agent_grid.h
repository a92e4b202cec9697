// The agent list of the Agents page: twelve columns and the "Status" row
// header on the toolkit's grid list. The grid decides which context menu a
// right click gets, how rows sort, which cells the operator may edit, and
// does the finding and replacing of the Replace box; every command that acts
// on the agents goes to the page.
#pragma once

#include <QPointer>

#include "widgets/grid/grid_list.h"

class CAutoDiscoveryPage;
class CReplaceDialog;

class CAgentGrid : public CGridList {
  Q_OBJECT
 public:
  explicit CAgentGrid(CAutoDiscoveryPage* page, QWidget* parent = nullptr);

  // Columns, captions, widths and images as the page starts with them.
  void SetUpColumns();

  // Text cells hold the stored bytes one character each (stored_text.h).
  std::string StoredText(int column, int row) const;
  void SetStoredText(int column, int row, const std::string& text);
  // The system group's texts came from the agent: the cell shows them as the
  // agent meant them (UTF-8 when they are valid UTF-8, agent_text.h) and
  // StoredText still gives back the very bytes that were set.
  void SetAgentText(int column, int row, const std::string& bytes);

  // The Replace box of the last "Replace..." (null when none is open), the
  // column it works on, and its search position.
  CReplaceDialog* ReplaceBox() const;
  int ReplaceColumn() const { return replaceColumn_; }
  int ReplacePosition() const { return replacePosition_; }

  // The Replace box's three actions on the column.
  void FindNextInColumn(const QString& text);
  void ReplaceInColumn(const QString& text, const QString& with);
  void ReplaceAllInColumn(const QString& text, const QString& with);

 protected:
  bool CanSizeColumn(int column) const override;
  bool CanEditCell(int column, int row) const override;
  bool CanCheckCell(int column, int row) const override;
  bool CanSortColumn(int column) const override;
  int CompareCells(int column, int rowA, int rowB) const override;
  bool StandardMenuItems() const override { return true; }
  void OnMenuStart(int column, int row, int area, QMenu* menu) override;
  void OnMenuCommand(int column, int row, int area, int id) override;
  void OnCellDoubleClick(int column, int row) override;
  void OnCheckChanged(int column, int row, bool checked) override;

 private:
  void openReplaceBox(int column);
  void addVersionItems(int row, QMenu* menu);

  CAutoDiscoveryPage* page_;
  QPointer<CReplaceDialog> replaceBox_;
  int replaceColumn_ = -1;
  int replacePosition_ = 0;
};
