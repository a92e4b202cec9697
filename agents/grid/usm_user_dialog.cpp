/*
 * Edits the SNMPv3 user of one agent. The constructor fills the boxes from the agent's current
 * profile, if any. After every edit, updateWidgets recomputes which boxes are enabled, the
 * "unchanged" hints and the single problem line, and accept builds a new profile from the boxes.
 * The level box's index is the security level itself, 0 to 2. The protocol boxes are filled from
 * usm::kAuthProtocols and usm::kPrivProtocols in order, so a box index is also an index into that
 * array. A current key is carried over only while keepsAuthKey or keepsPrivKey says it still
 * matches.
 */
#include "agents/grid/usm_user_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <iterator>
#include <memory>

namespace {

// Listed in security-level order, so the combo box index equals the level and u.level() can be
// used directly as an index.
const char* const kLevels[] = {"noAuthNoPriv", "authNoPriv", "authPriv"};

}  // namespace

CUsmUserDialog::CUsmUserDialog(const QString& agent, CAgentUsers::Profile current, QWidget* parent)
    : QDialog(parent), current_(std::move(current)) {
  setObjectName(QStringLiteral("usmUserDialog"));
  setWindowTitle(tr("SNMP Version 3 - %1").arg(agent));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);

  user_ = new QLineEdit(this);
  user_->setObjectName(QStringLiteral("userNameBox"));
  user_->setMaxLength(static_cast<int>(CAgentUsers::kMaxNameText));
  level_ = new QComboBox(this);
  level_->setObjectName(QStringLiteral("securityLevelBox"));
  for (const char* name : kLevels) level_->addItem(QString::fromLatin1(name));
  auth_ = new QComboBox(this);
  auth_->setObjectName(QStringLiteral("authProtocolBox"));
  for (usm::AuthProtocol p : usm::kAuthProtocols) auth_->addItem(QString::fromLatin1(usm::authProtocolName(p)));
  authPassword_ = new QLineEdit(this);
  authPassword_->setObjectName(QStringLiteral("authPasswordBox"));
  priv_ = new QComboBox(this);
  priv_->setObjectName(QStringLiteral("privProtocolBox"));
  for (usm::PrivProtocol p : usm::kPrivProtocols) priv_->addItem(QString::fromLatin1(usm::privProtocolName(p)));
  privPassword_ = new QLineEdit(this);
  privPassword_->setObjectName(QStringLiteral("privPasswordBox"));
  for (QLineEdit* box : {authPassword_, privPassword_}) box->setEchoMode(QLineEdit::Password);
  context_ = new QLineEdit(this);
  context_->setObjectName(QStringLiteral("contextBox"));
  context_->setMaxLength(static_cast<int>(CAgentUsers::kMaxNameText));

  form->addRow(tr("&User name:"), user_);
  form->addRow(tr("Security &level:"), level_);
  form->addRow(tr("&Authentication protocol:"), auth_);
  form->addRow(tr("Authentication &password:"), authPassword_);
  form->addRow(tr("P&rivacy protocol:"), priv_);
  form->addRow(tr("Pri&vacy password:"), privPassword_);
  form->addRow(tr("&Context:"), context_);

  problem_ = new QLabel(this);
  problem_->setObjectName(QStringLiteral("problemLabel"));
  layout->addWidget(problem_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  ok_->setObjectName(QStringLiteral("okButton"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // A new user: authPriv with SHA and AES, as most agents are set up.
  level_->setCurrentIndex(2);
  auth_->setCurrentIndex(1);
  priv_->setCurrentIndex(1);
  // An existing user overrides the defaults. Its passwords are not known here, so the password
  // boxes stay empty, and updateWidgets marks them "unchanged" where the key can be kept.
  if (current_) {
    const usm::UsmUser& u = current_->user;
    user_->setText(QString::fromStdString(u.name));
    level_->setCurrentIndex(static_cast<int>(u.level()));
    // The protocol boxes were filled from these arrays in the same order, so index i of the box
    // and of the array name the same protocol.
    for (int i = 0; i < auth_->count(); ++i)
      if (usm::kAuthProtocols[i] == u.auth) auth_->setCurrentIndex(i);
    for (int i = 0; i < priv_->count(); ++i)
      if (usm::kPrivProtocols[i] == u.priv) priv_->setCurrentIndex(i);
    context_->setText(QString::fromStdString(current_->context));
  }
  // Connected only after the initial values are set, so setting them does not trigger
  // updateWidgets; the single call below then brings every box in line.
  for (QComboBox* box : {level_, auth_, priv_})
    connect(box, &QComboBox::currentIndexChanged, this, &CUsmUserDialog::updateWidgets);
  for (QLineEdit* box : {user_, authPassword_, privPassword_})
    connect(box, &QLineEdit::textChanged, this, &CUsmUserDialog::updateWidgets);
  updateWidgets();
}

int CUsmUserDialog::level() const { return level_->currentIndex(); }

usm::AuthProtocol CUsmUserDialog::authChosen() const {
  const int i = auth_->currentIndex();
  // Below authNoPriv no authentication protocol applies, whatever the box shows; an index of -1 or
  // past the array also gives None.
  return level() >= 1 && i >= 0 && size_t(i) < std::size(usm::kAuthProtocols) ? usm::kAuthProtocols[i]
                                                                              : usm::AuthProtocol::None;
}

usm::PrivProtocol CUsmUserDialog::privChosen() const {
  const int i = priv_->currentIndex();
  return level() >= 2 && i >= 0 && size_t(i) < std::size(usm::kPrivProtocols) ? usm::kPrivProtocols[i]
                                                                              : usm::PrivProtocol::None;
}

bool CUsmUserDialog::keepsAuthKey() const {
  // The key can be kept only when it exists and what it was derived from is unchanged: the same
  // trimmed user name and the same authentication protocol, which must not be None.
  return current_ && !current_->user.authKey.empty() && current_->user.name == user_->text().trimmed().toStdString() &&
         authChosen() != usm::AuthProtocol::None && authChosen() == current_->user.auth;
}

bool CUsmUserDialog::keepsPrivKey() const {
  // Because this builds on keepsAuthKey, a changed user name or authentication protocol also makes
  // the privacy password required again.
  return keepsAuthKey() && !current_->user.privKey.empty() && privChosen() != usm::PrivProtocol::None &&
         privChosen() == current_->user.priv;
}

void CUsmUserDialog::updateWidgets() {
  const bool auth = level() >= 1;
  const bool priv = level() >= 2;
  auth_->setEnabled(auth);
  authPassword_->setEnabled(auth);
  priv_->setEnabled(priv);
  privPassword_->setEnabled(priv);
  const bool keepAuth = keepsAuthKey(), keepPriv = keepsPrivKey();
  authPassword_->setPlaceholderText(keepAuth ? tr("unchanged") : QString());
  privPassword_->setPlaceholderText(keepPriv ? tr("unchanged") : QString());
  // An empty box that keeps the current key is no problem; a short password is.
  const auto tooShort = [](const QLineEdit* box, bool kept) {
    // Length is counted in UTF-8 bytes, not characters, so four letters such as é count as eight.
    // A kept key with an empty box passes; a typed password is checked like a new one even when
    // the key could be kept.
    const qsizetype length = box->text().toUtf8().size();
    return !(kept && length == 0) && length < qsizetype(usm::kMinPasswordLength);
  };
  QString problem;
  // Only the first problem is shown, in the order name, authentication, privacy, and OK is
  // disabled whenever one is shown.
  if (user_->text().trimmed().isEmpty())
    problem = tr("Give the user name.");
  else if (auth && tooShort(authPassword_, keepAuth))
    problem = tr("The authentication password needs at least %1 characters.").arg(usm::kMinPasswordLength);
  else if (priv && tooShort(privPassword_, keepPriv))
    problem = tr("The privacy password needs at least %1 characters.").arg(usm::kMinPasswordLength);
  problem_->setText(problem);
  ok_->setEnabled(problem.isEmpty());
}

void CUsmUserDialog::accept() {
  // Repeats the OK button's check for any path that reaches accept while a problem is shown.
  if (!ok_->isEnabled()) return;
  const bool auth = level() >= 1;
  const bool priv = level() >= 2;
  QByteArray authPassword = authPassword_->text().toUtf8();
  QByteArray privPassword = privPassword_->text().toUtf8();
  // A key is kept only when the level uses it, keeping is allowed and its box was left empty; a
  // typed password always leads to a new key.
  const bool keepAuth = auth && keepsAuthKey() && authPassword.isEmpty();
  const bool keepPriv = priv && keepsPrivKey() && privPassword.isEmpty();
  auto profile = std::make_shared<SnmpMgrUsm>();
  // A fresh user (and id) even when both keys are kept, so that no key cache
  // takes it for the old one.
  profile->user = usm::makeUser(
      user_->text().trimmed().toStdString(), authChosen(),
      auth ? std::string_view(authPassword.constData(), size_t(authPassword.size())) : std::string_view(),
      privChosen(),
      priv ? std::string_view(privPassword.constData(), size_t(privPassword.size())) : std::string_view());
  // The kept keys overwrite the key fields of the user makeUser returned.
  if (keepAuth) profile->user.authKey = current_->user.authKey;
  if (keepPriv) profile->user.privKey = current_->user.privKey;
  profile->context = context_->text().toStdString();
  profile_ = std::move(profile);
  // The passwords are not kept past this point.
  authPassword.fill('\0');
  privPassword.fill('\0');
  authPassword_->clear();
  privPassword_->clear();
  QDialog::accept();
}
