/*
 * Builds the modal form that asks for the module name, the target file and, for an agent with an
 * SNMPv3 user, that user's passwords. The constructor lays out the rows and adds the user rows
 * through AddUserRows only when a user was given. accept checks the name, then the path, then the
 * passwords through TakeUser, and the dialog closes only when all three pass; each failure writes
 * its reason into the problem line and leaves the dialog open. After OK the caller reads
 * ModuleName, Path and User, then calls ForgetPasswords; the destructor calls it again, so the
 * held passwords are overwritten whichever way the dialog ends.
 */
#include "snmp/export/prom_export_dialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "mibdb/prom/exporter_module.h"
#include "mibdb/prom/exporter_user.h"

CPromExportDialog::CPromExportDialog(const QString& moduleName, const QString& path,
                                     std::shared_ptr<const SnmpMgrUsm> user, QWidget* parent)
    : QDialog(parent), user_(std::move(user)) {
  setObjectName("PromExportDialog");
  setWindowTitle(tr("Export for Prometheus"));
  name_ = new QLineEdit(moduleName, this);
  name_->setObjectName("moduleNameEdit");
  name_->setWhatsThis(tr("The module's name in snmp.yml: the module parameter of the exporter's /snmp address."));
  path_ = new QLineEdit(path, this);
  path_->setObjectName("pathEdit");
  path_->setWhatsThis(tr("The exporter's configuration file. Its other modules stay; a module of the same name "
                         "is replaced."));
  auto* browse = new QPushButton(tr("&Browse..."), this);
  connect(browse, &QPushButton::clicked, this, &CPromExportDialog::Browse);
  problem_ = new QLabel(this);
  problem_->setObjectName("problemLine");

  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(path_, 1);
  fileRow->addWidget(browse);
  auto* form = new QFormLayout;
  form->addRow(tr("&Module name:"), name_);
  form->addRow(tr("&File:"), fileRow);
  // The password rows exist only with a user. Without one, authPassword_ and privPassword_ stay
  // null, and TakeUser checks for that before reading them.
  if (user_) AddUserRows(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // OK is routed to this class's accept override so the checks run before closing; Cancel goes
  // straight to QDialog::reject with no checks.
  connect(buttons, &QDialogButtonBox::accepted, this, &CPromExportDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(problem_);
  layout->addWidget(buttons);
  resize(480, sizeHint().height());
}

// Overwrites whatever promUser_ holds even when the caller never called ForgetPasswords, for
// instance after Cancel.
CPromExportDialog::~CPromExportDialog() { ForgetPasswords(); }

// The agent's user, and its passwords: asked at each export, as the program
// keeps only the keys made from them, and written into the module only.
void CPromExportDialog::AddUserRows(QFormLayout* form) {
  const usm::UsmUser& user = user_->user;
  // The summary reads like 'SNMPv3 user "name" (level, auth, priv), context "c"'. The protocol
  // names and the context are added only when they are set.
  QString about = tr("SNMPv3 user \"%1\" (%2").arg(QString::fromStdString(user.name),
                                                  QString::fromLatin1(usm::securityLevelName(user.level())));
  if (user.auth != usm::AuthProtocol::None) about += QStringLiteral(", ") + QString::fromLatin1(usm::authProtocolName(user.auth));
  if (user.priv != usm::PrivProtocol::None) about += QStringLiteral(", ") + QString::fromLatin1(usm::privProtocolName(user.priv));
  about += QStringLiteral(")");
  if (!user_->context.empty()) about += tr(", context \"%1\"").arg(QString::fromStdString(user_->context));
  auto* userLine = new QLabel(about, this);
  userLine->setObjectName("userLine");
  form->addRow(tr("Agent:"), userLine);
  // A user without authentication gets no password rows at all, so TakeUser passes two empty
  // passwords to PromUserOf.
  if (user.auth == usm::AuthProtocol::None) return;
  const QString note = tr("The exporter speaks as the agent's SNMPv3 user and needs its passwords: they go into "
                          "this file only (readable by its owner alone) and are kept nowhere else.");
  authPassword_ = new QLineEdit(this);
  authPassword_->setObjectName("authPasswordEdit");
  authPassword_->setEchoMode(QLineEdit::Password);
  authPassword_->setWhatsThis(note);
  form->addRow(tr("&Authentication password:"), authPassword_);
  // The privacy row is added only after an auth row, so a non-null privPassword_ always comes with
  // a non-null authPassword_.
  if (user.priv == usm::PrivProtocol::None) return;
  privPassword_ = new QLineEdit(this);
  privPassword_->setObjectName("privPasswordEdit");
  privPassword_->setEchoMode(QLineEdit::Password);
  privPassword_->setWhatsThis(note);
  form->addRow(tr("P&rivacy password:"), privPassword_);
}

// The user with the passwords typed, when they are the user's.
bool CPromExportDialog::TakeUser() {
  // Without a user there is nothing to check, promUser_ stays empty, and accept goes on.
  if (!user_) return true;
  std::string auth = authPassword_ ? authPassword_->text().toStdString() : std::string();
  std::string priv = privPassword_ ? privPassword_->text().toStdString() : std::string();
  // PromUserOf judges the typed passwords against the user and fills promUser_. Its result picks
  // between success and the two messages below.
  const PromUserCheck check = PromUserOf(user_->user, user_->context, auth, priv, &promUser_);
  // The local std::string copies are zeroed before they go out of scope.
  std::fill(auth.begin(), auth.end(), '\0');
  std::fill(priv.begin(), priv.end(), '\0');
  if (check == PromUserCheck::kOk) {
    // On success the edits are emptied, so only promUser_ keeps the passwords for the caller.
    if (authPassword_) authPassword_->clear();
    if (privPassword_) privPassword_->clear();
    return true;
  }
  problem_->setText(check == PromUserCheck::kPasswordsMissing
                        ? tr("Type the passwords of the SNMPv3 user: the exporter needs them.")
                        : tr("These are not the passwords of the SNMPv3 user \"%1\".")
                              .arg(QString::fromStdString(user_->user.name)));
  // Focus returns to the auth password with its text selected, so the operator can retype it.
  authPassword_->setFocus();
  authPassword_->selectAll();
  return false;
}

// Called by ExportForPrometheus once it has copied User(), and again by the destructor.
void CPromExportDialog::ForgetPasswords() { WipePromUserPasswords(&promUser_); }

// Both values are trimmed, so the checks in accept and the export see the name and path without
// surrounding spaces.
QString CPromExportDialog::ModuleName() const { return name_->text().trimmed(); }
QString CPromExportDialog::Path() const { return path_->text().trimmed(); }

// The checks run in this order: name, path, passwords. The first one that fails sets the problem
// line, focuses its field and returns without closing.
void CPromExportDialog::accept() {
  if (!IsPromModuleName(ModuleName().toStdString())) {
    problem_->setText(tr("A module name is made of letters, digits, '_' and '-', and starts with a letter."));
    name_->setFocus();
    return;
  }
  if (Path().isEmpty()) {
    problem_->setText(tr("Name the file the module goes into."));
    path_->setFocus();
    return;
  }
  // TakeUser runs last; once it passes, nothing else can keep the dialog open.
  if (!TakeUser()) return;
  QDialog::accept();
}

void CPromExportDialog::Browse() {
  // The file is added to, not replaced: no question about overwriting it.
  const QString chosen = QFileDialog::getSaveFileName(this, tr("Export for Prometheus"), Path(),
                                                      tr("Exporter configuration (*.yml *.yaml);;All files (*)"),
                                                      nullptr, QFileDialog::DontConfirmOverwrite);
  // A cancelled file dialog gives an empty string, so the typed path is kept.
  if (!chosen.isEmpty()) path_->setText(chosen);
}
