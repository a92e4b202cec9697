/*
 * Edits its own CTrapUsers copy of the users it is given; the caller sees the result only through
 * Users(). Every change to the list's row, the protocol boxes or the text boxes runs
 * updateWidgets. updateWidgets enables the dependent boxes and Add, and shows the first problem
 * with the new user's input. AddUser derives the keys with usm::makeUser, zeroes and clears the
 * password texts, and passes the user to CTrapUsers::Put, which replaces one of the same name.
 * FillList then rebuilds the list lines from the vector.
 */
#include "traps/trap_users_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <iterator>

#include "snmp/request/usm_user_text.h"

namespace {

// Index 0 of each protocol box is "none", then usm's lists.
usm::AuthProtocol trapAuthAt(int index) {
  // Index 1 gives kAuthProtocols[0], index 2 gives kAuthProtocols[1], and so on; index 0, a
  // negative index or one past the list gives None.
  return index > 0 && size_t(index) <= std::size(usm::kAuthProtocols) ? usm::kAuthProtocols[index - 1]
                                                                       : usm::AuthProtocol::None;
}
// Same mapping as trapAuthAt, over kPrivProtocols.
usm::PrivProtocol trapPrivAt(int index) {
  return index > 0 && size_t(index) <= std::size(usm::kPrivProtocols) ? usm::kPrivProtocols[index - 1]
                                                                       : usm::PrivProtocol::None;
}

}  // namespace

CTrapUsersDialog::CTrapUsersDialog(const std::vector<usm::UsmUser>& users, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("trapUsersDialog"));
  setWindowTitle(tr("SNMPv3 Users"));
  // The dialog works on a copy, so Cancel leaves the caller's vector as it was.
  users_.users = users;

  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(tr("Version-3 traps and informs are listed for these users only."), this);
  intro->setWordWrap(true);
  layout->addWidget(intro);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("userList"));
  layout->addWidget(list_, 1);
  remove_ = new QPushButton(tr("&Remove"), this);
  remove_->setObjectName(QStringLiteral("removeButton"));
  auto* removeRow = new QHBoxLayout;
  removeRow->addStretch(1);
  removeRow->addWidget(remove_);
  layout->addLayout(removeRow);

  auto* group = new QGroupBox(tr("New user"), this);
  auto* form = new QFormLayout(group);
  user_ = new QLineEdit(group);
  user_->setObjectName(QStringLiteral("userNameBox"));
  // The same limit on the name is passed to PrintableText in updateWidgets.
  user_->setMaxLength(static_cast<int>(usmtext::kMaxNameText));
  auth_ = new QComboBox(group);
  auth_->setObjectName(QStringLiteral("authProtocolBox"));
  // "none" goes in first so that each box's index lines up with trapAuthAt and trapPrivAt.
  auth_->addItem(QString::fromLatin1(usm::authProtocolName(usm::AuthProtocol::None)));
  for (usm::AuthProtocol p : usm::kAuthProtocols) auth_->addItem(QString::fromLatin1(usm::authProtocolName(p)));
  authPassword_ = new QLineEdit(group);
  authPassword_->setObjectName(QStringLiteral("authPasswordBox"));
  priv_ = new QComboBox(group);
  priv_->setObjectName(QStringLiteral("privProtocolBox"));
  priv_->addItem(QString::fromLatin1(usm::privProtocolName(usm::PrivProtocol::None)));
  for (usm::PrivProtocol p : usm::kPrivProtocols) priv_->addItem(QString::fromLatin1(usm::privProtocolName(p)));
  privPassword_ = new QLineEdit(group);
  privPassword_->setObjectName(QStringLiteral("privPasswordBox"));
  // Both password boxes hide what is typed.
  for (QLineEdit* box : {authPassword_, privPassword_}) box->setEchoMode(QLineEdit::Password);
  form->addRow(tr("&User name:"), user_);
  form->addRow(tr("&Authentication protocol:"), auth_);
  form->addRow(tr("Authentication &password:"), authPassword_);
  form->addRow(tr("P&rivacy protocol:"), priv_);
  form->addRow(tr("Pri&vacy password:"), privPassword_);
  problem_ = new QLabel(group);
  problem_->setObjectName(QStringLiteral("problemLabel"));
  add_ = new QPushButton(tr("A&dd"), group);
  add_->setObjectName(QStringLiteral("addButton"));
  auto* addRow = new QHBoxLayout;
  addRow->addWidget(problem_, 1);
  addRow->addWidget(add_);
  form->addRow(addRow);
  layout->addWidget(group);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
  // Enter in the boxes of a new user does not close the dialog.
  buttons->button(QDialogButtonBox::Ok)->setAutoDefault(false);
  layout->addWidget(buttons);

  // A new user: authPriv with SHA and AES, as most senders are set up.
  auth_->setCurrentIndex(2);
  // By trapPrivAt's mapping, index 2 is kPrivProtocols[1]. These are set before the signals are
  // connected, so updateWidgets runs once at the end instead of on each change.
  priv_->setCurrentIndex(2);

  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(add_, &QPushButton::clicked, this, &CTrapUsersDialog::AddUser);
  connect(remove_, &QPushButton::clicked, this, &CTrapUsersDialog::RemoveUser);
  // Any change of row, protocol or text reruns updateWidgets, so Remove, Add and the problem text
  // always match the current input.
  connect(list_, &QListWidget::currentRowChanged, this, &CTrapUsersDialog::updateWidgets);
  for (QComboBox* box : {auth_, priv_})
    connect(box, &QComboBox::currentIndexChanged, this, &CTrapUsersDialog::updateWidgets);
  for (QLineEdit* box : {user_, authPassword_, privPassword_})
    connect(box, &QLineEdit::textChanged, this, &CTrapUsersDialog::updateWidgets);
  FillList();
  updateWidgets();
}

CTrapUsersDialog::~CTrapUsersDialog() {
  // Users() hands out a reference into this vector, so a caller must copy the users before the
  // dialog is destroyed.
  for (usm::UsmUser& u : users_.users) {
    usm::wipe(u.authKey);
    usm::wipe(u.privKey);
  }
}

QString CTrapUsersDialog::UserLine(const usm::UsmUser& u) {
  // A user without authentication or privacy shows only its level inside the parentheses; each
  // protocol that is not None is added after a comma.
  QString line = QString::fromUtf8(u.name.data(), qsizetype(u.name.size())) + QStringLiteral(" (") +
                 QString::fromLatin1(usm::securityLevelName(u.level()));
  if (u.auth != usm::AuthProtocol::None)
    line += QStringLiteral(", ") + QString::fromLatin1(usm::authProtocolName(u.auth));
  if (u.priv != usm::PrivProtocol::None)
    line += QStringLiteral(", ") + QString::fromLatin1(usm::privProtocolName(u.priv));
  return line + QStringLiteral(")");
}

void CTrapUsersDialog::FillList() {
  // The row is kept across the rebuild and clamped. For example, row 4 of 5 with row 4 removed
  // becomes row 3 of 4; with no current row (-1), row 0 is chosen.
  const int current = list_->currentRow();
  list_->clear();
  for (const usm::UsmUser& u : users_.users) list_->addItem(UserLine(u));
  if (list_->count() > 0) list_->setCurrentRow(std::min(std::max(current, 0), list_->count() - 1));
}

void CTrapUsersDialog::updateWidgets() {
  // Privacy needs authentication: with auth at "none" the privacy box is disabled and counts as
  // none whatever it shows.
  const bool auth = auth_->currentIndex() > 0;
  priv_->setEnabled(auth);
  authPassword_->setEnabled(auth);
  const bool priv = auth && priv_->currentIndex() > 0;
  privPassword_->setEnabled(priv);
  remove_->setEnabled(list_->currentRow() >= 0);
  const auto tooShort = [](const QLineEdit* box) {
    // The length is counted in UTF-8 bytes, not characters: four two-byte letters count as 8.
    return box->text().toUtf8().size() < qsizetype(usm::kMinPasswordLength);
  };
  // The name is trimmed here as in AddUser, so the check and the added user see the same name.
  const QByteArray name = user_->text().trimmed().toUtf8();
  QString problem;
  // Only the first problem found, in this order, is shown.
  if (name.isEmpty())
    problem = tr("Give the user name.");
  else if (!usmtext::PrintableText(name.toStdString(), usmtext::kMaxNameText))
    problem = tr("The user name cannot hold control characters.");
  else if (auth && tooShort(authPassword_))
    problem = tr("The authentication password needs at least %1 characters.").arg(usm::kMinPasswordLength);
  else if (priv && tooShort(privPassword_))
    problem = tr("The privacy password needs at least %1 characters.").arg(usm::kMinPasswordLength);
  else if (users_.users.size() >= CTrapUsers::kMaxUsers)
    problem = tr("No more than %1 users can be given.").arg(CTrapUsers::kMaxUsers);
  // An empty box of a new user is no problem to point out.
  problem_->setText(name.isEmpty() ? QString() : problem);
  add_->setEnabled(problem.isEmpty());
}

void CTrapUsersDialog::AddUser() {
  // This repeats updateWidgets' verdict, so input with a problem is never added.
  if (!add_->isEnabled()) return;
  const bool auth = auth_->currentIndex() > 0;
  const bool priv = auth && priv_->currentIndex() > 0;
  // Passwords are taken as UTF-8 bytes, the same bytes updateWidgets counted.
  QByteArray authPassword = authPassword_->text().toUtf8();
  QByteArray privPassword = privPassword_->text().toUtf8();
  const std::string name = user_->text().trimmed().toStdString();
  // A protocol that is not in use goes in as None with an empty password, whatever its box holds.
  usm::UsmUser user = usm::makeUser(
      name, trapAuthAt(auth ? auth_->currentIndex() : 0),
      auth ? std::string_view(authPassword.constData(), size_t(authPassword.size())) : std::string_view(),
      trapPrivAt(priv ? priv_->currentIndex() : 0),
      priv ? std::string_view(privPassword.constData(), size_t(privPassword.size())) : std::string_view());
  // The passwords are not kept past this point.
  authPassword.fill('\0');
  privPassword.fill('\0');
  // The boxes are cleared even when Put refuses the user.
  authPassword_->clear();
  privPassword_->clear();
  user_->clear();
  if (users_.Put(std::move(user))) {
    FillList();
    // The added or replaced user is found by name and selected; names are unique in the list, so
    // one row matches.
    for (int row = 0; row < int(users_.users.size()); ++row)
      if (users_.users[size_t(row)].name == name) list_->setCurrentRow(row);
  }
  updateWidgets();
}

void CTrapUsersDialog::RemoveUser() {
  const int row = list_->currentRow();
  // An out-of-range row does nothing, in case the list and the vector are out of step.
  if (row < 0 || size_t(row) >= users_.users.size()) return;
  // Names are unique in CTrapUsers, so removing by name takes exactly this row.
  users_.Remove(users_.users[size_t(row)].name);
  FillList();
  updateWidgets();
}
