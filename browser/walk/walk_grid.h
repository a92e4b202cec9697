// CWalkGrid: the grid of the Browser page. Seven columns (identifier, type
// byte and full name hidden; name, value and the value to set shown and
// fitted; the value's tip hidden), the access of each row in the side
// heading ("Access"). The
// grid's events go to the page, which decides on menus, clicks and Get/Set.
#pragma once

#include <string>

#include "widgets/grid/grid_list.h"

class CWalkPage;

class CWalkGrid : public CGridList {
  Q_OBJECT
 public:
  enum Column : int {
    kColAccess = -1,  // side heading
    kColOid = 0,
    kColType = 1,
    kColFullName = 2,
    kColName = 3,
    kColGetValue = 4,
    kColSetValue = 5,
    kColValueTip = 6,  // the tip over "Get Value": an identifier value's number
    kColumnCount = 7,
  };
  static constexpr int kBlockRows = 200;

  explicit CWalkGrid(CWalkPage* page, QWidget* parent = nullptr);

  // Seven columns of 200 empty rows, headings, widths and fitted columns.
  void SetUpGrid();
  // Empties every cell: seven columns and 200 empty rows again, fitted.
  void ClearGrid();

  // The access text of the row is "R/W" or "W".
  bool IsWritableRow(int row) const;

  // The "Get Value" cell of a value text from an agent, shown as UTF-8 when
  // its bytes were valid UTF-8 (fromUtf8), else one character per byte
  // (AgentTextToQString); the cell remembers which.
  static CGridCell ValueCell(const QString& shown, bool fromUtf8);
  // The full-name cell of a row whose names carry a decoded instance: it
  // remembers how long the short name is, so that Short from the heading
  // menu shows the whole short name (the last two parts of the full name
  // would cut a quoted or dotted instance apart).
  static CGridCell FullNameCell(const QString& fullName, const QString& shortName, bool decodedInstance);
  // The short name of the menu's Short for a full-name cell.
  static QString MenuShortName(const CGridCell& fullNameCell);
  // The operator's "Set Value" text of the row as the bytes to send. An
  // OCTET STRING whose text has characters beyond ASCII goes as UTF-8 when
  // the row's current value was read as UTF-8, so that the agent keeps the
  // encoding it uses; otherwise, and for every other type, one byte per
  // character (characters above U+00FF become "?").
  std::string SetValueBytes(int row) const;

 protected:
  bool CanSizeColumn(int column) const override;
  bool CanEditCell(int column, int row) const override;
  void OnMenuStart(int column, int row, int area, QMenu* menu) override;
  void OnMenuCommand(int column, int row, int area, int id) override;
  void OnCellClick(int column, int row) override;

 private:
  CWalkPage* page_;
};
