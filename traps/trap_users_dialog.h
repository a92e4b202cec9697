// "SNMPv3 Users..." of the Trap Log's menu: the SNMPv3 users whose traps and
// informs the log takes. The list shows each user with its security level
// and protocols; Add takes a user name, an authentication protocol and
// password and a privacy protocol and password (a protocol of "none" takes
// no password), derives the keys and forgets the passwords at once; a user
// added under a name already listed replaces it. Remove takes the selected
// user away. OK hands the list to the window, which keeps it (CTrapUsers).
// Opened window-modal, so that the log goes on filling.
#pragma once

#include <QDialog>
#include <vector>

#include "traps/trap_users.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class CTrapUsersDialog : public QDialog {
  Q_OBJECT
 public:
  CTrapUsersDialog(const std::vector<usm::UsmUser>& users, QWidget* parent = nullptr);
  ~CTrapUsersDialog() override;

  // The users as listed (the window's when OK was clicked).
  const std::vector<usm::UsmUser>& Users() const { return users_.users; }

  // The list's line of a user: "name (authPriv, SHA, AES)".
  static QString UserLine(const usm::UsmUser& user);

 private:
  void AddUser();
  void RemoveUser();
  void FillList();
  void updateWidgets();

  CTrapUsers users_;
  QListWidget* list_;
  QPushButton* remove_;
  QLineEdit* user_;
  QComboBox* auth_;
  QLineEdit* authPassword_;
  QComboBox* priv_;
  QLineEdit* privPassword_;
  QLabel* problem_;
  QPushButton* add_;
};
