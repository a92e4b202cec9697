#include "agents/grid/usm_user_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const usm::AuthProtocol kAuthProtocols[] = {usm::AuthProtocol::Md5,    usm::AuthProtocol::Sha1,
                                            usm::AuthProtocol::Sha224, usm::AuthProtocol::Sha256,
                                            usm::AuthProtocol::Sha384, usm::AuthProtocol::Sha512};
const usm::PrivProtocol kPrivProtocols[] = {usm::PrivProtocol::Des, usm::PrivProtocol::Aes128,
                                            usm::PrivProtocol::Aes192, usm::PrivProtocol::Aes256};
const char* const kLevels[] = {"noAuthNoPriv", "authNoPriv", "authPriv"};

}  // namespace

CUsmUserDialog::CUsmUserDialog(const QString& agent, const SnmpMgrUsm* current, QWidget* parent) : QDialog(parent) {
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
  for (usm::AuthProtocol p : kAuthProtocols) auth_->addItem(QString::fromLatin1(usm::authProtocolName(p)));
  authPassword_ = new QLineEdit(this);
  authPassword_->setObjectName(QStringLiteral("authPasswordBox"));
  priv_ = new QComboBox(this);
  priv_->setObjectName(QStringLiteral("privProtocolBox"));
  for (usm::PrivProtocol p : kPrivProtocols) priv_->addItem(QString::fromLatin1(usm::privProtocolName(p)));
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
  if (current) {
    const usm::UsmUser& u = current->user;
    user_->setText(QString::fromStdString(u.name));
    level_->setCurrentIndex(static_cast<int>(u.level()));
    for (int i = 0; i < auth_->count(); ++i)
      if (kAuthProtocols[i] == u.auth) auth_->setCurrentIndex(i);
    for (int i = 0; i < priv_->count(); ++i)
      if (kPrivProtocols[i] == u.priv) priv_->setCurrentIndex(i);
    context_->setText(QString::fromStdString(current->context));
  }
  connect(level_, &QComboBox::currentIndexChanged, this, &CUsmUserDialog::updateWidgets);
  for (QLineEdit* box : {user_, authPassword_, privPassword_})
    connect(box, &QLineEdit::textChanged, this, &CUsmUserDialog::updateWidgets);
  updateWidgets();
}

int CUsmUserDialog::level() const { return level_->currentIndex(); }

void CUsmUserDialog::updateWidgets() {
  const bool auth = level() >= 1;
  const bool priv = level() >= 2;
  auth_->setEnabled(auth);
  authPassword_->setEnabled(auth);
  priv_->setEnabled(priv);
  privPassword_->setEnabled(priv);
  const auto tooShort = [](const QLineEdit* box) { return box->text().toUtf8().size() < qsizetype(usm::kMinPasswordLength); };
  QString problem;
  if (user_->text().trimmed().isEmpty())
    problem = tr("Give the user name.");
  else if (auth && tooShort(authPassword_))
    problem = tr("The authentication password needs at least %1 characters.").arg(usm::kMinPasswordLength);
  else if (priv && tooShort(privPassword_))
    problem = tr("The privacy password needs at least %1 characters.").arg(usm::kMinPasswordLength);
  problem_->setText(problem);
  ok_->setEnabled(problem.isEmpty());
}

void CUsmUserDialog::accept() {
  if (!ok_->isEnabled()) return;
  const bool auth = level() >= 1;
  const bool priv = level() >= 2;
  QByteArray authPassword = authPassword_->text().toUtf8();
  QByteArray privPassword = privPassword_->text().toUtf8();
  profile_ = CAgentUsers::MakeProfile(
      user_->text().trimmed().toStdString(), auth ? kAuthProtocols[auth_->currentIndex()] : usm::AuthProtocol::None,
      auth ? std::string_view(authPassword.constData(), authPassword.size()) : std::string_view(),
      priv ? kPrivProtocols[priv_->currentIndex()] : usm::PrivProtocol::None,
      priv ? std::string_view(privPassword.constData(), privPassword.size()) : std::string_view(),
      context_->text().toStdString());
  // The passwords are not kept past this point.
  authPassword.fill('\0');
  privPassword.fill('\0');
  authPassword_->clear();
  privPassword_->clear();
  QDialog::accept();
}
