// The rows of an edit list: item texts, each with an image, followed by one
// empty row that stands for a new item. That last row is always there: it
// cannot be deleted, nothing moves past it, and a row inserted at the end
// goes in before it. Typing a text into it appends an item.
//
// Item texts are unique without regard to letter case; an edit that would
// give a second row the same text is refused (SetItemText says so, and the
// view tells the operator).
#pragma once

#include <QAbstractListModel>
#include <QIcon>
#include <QList>
#include <QStringList>

class CEditListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role {
    ImageRole = Qt::UserRole + 1,  // the row's image index (int; -1 for none)
    NewItemRole,                   // true on the new-item row
  };

  // What an edit of a row's text did.
  enum class EditResult {
    kChanged,    // the row took the text (on the new-item row: an item was appended)
    kUnchanged,  // same text, or an empty text (an item keeps its text)
    kDuplicate,  // another row has this text already: refused
  };

  explicit CEditListModel(QObject* parent = nullptr);

  // Rows holding items; the new-item row comes after them.
  int ItemCount() const { return static_cast<int>(items_.size()); }
  int NewItemRow() const { return ItemCount(); }
  bool IsNewItemRow(int row) const { return row == NewItemRow(); }

  QString ItemText(int row) const;
  QStringList Items() const;
  // The row whose text equals text without regard to case, other than
  // exceptRow; -1 when there is none.
  int FindItem(const QString& text, int exceptRow = -1) const;

  // Inserts an item at row; a row at or past the end (or negative) inserts
  // before the new-item row. Gives the row it went to. No duplicate check:
  // callers that must keep texts unique ask FindItem first.
  int InsertItem(int row, const QString& text, int image = -1);
  int AppendItem(const QString& text, int image = -1) { return InsertItem(-1, text, image); }
  // False for the new-item row or a row out of range.
  bool DeleteItem(int row);
  void DeleteAllItems();
  // Moves an item one row up (delta -1) or down (+1); false when it would
  // leave the items (the new-item row stays last).
  bool MoveItem(int row, int delta);

  // The operator's edit of a row (see EditResult). Editing the new-item row
  // appends an item with newItemImage.
  EditResult SetItemText(int row, const QString& text);
  void SetNewItemImage(int image) { newItemImage_ = image; }

  // The image list that image indexes refer to.
  void SetImages(QList<QIcon> images);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  struct Item {
    QString text;
    int image = -1;
  };
  bool isItemRow(int row) const { return row >= 0 && row < ItemCount(); }

  QList<Item> items_;
  QList<QIcon> images_;
  int newItemImage_ = -1;
};
