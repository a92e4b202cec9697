// The questions of Export for Prometheus: the module's name (checked before
// the dialog closes) and the file it goes into, with a Browse button; for an
// agent with an SNMPv3 user, that user's passwords, masked, checked against
// the user's keys before the dialog closes. The passwords are kept nowhere
// but in the module written.
#pragma once

#include <QDialog>
#include <memory>

#include "mibdb/prom/exporter_module.h"
#include "platform/snmpmgr/snmp_mgr.h"

class QFormLayout;
class QLabel;
class QLineEdit;

class CPromExportDialog : public QDialog {
  Q_OBJECT
 public:
  // user: the agent's SNMPv3 user (CAgentUsers), or none for a community.
  CPromExportDialog(const QString& moduleName, const QString& path,
                    std::shared_ptr<const SnmpMgrUsm> user = nullptr, QWidget* parent = nullptr);
  ~CPromExportDialog() override;

  QString ModuleName() const;
  QString Path() const;
  // After OK for an agent with a user: the auth section's user, passwords
  // included. Empty without a user.
  const PromUser& User() const { return promUser_; }
  // Overwrites the passwords held for User() (the caller is done with them).
  void ForgetPasswords();

  void accept() override;

 private:
  void Browse();
  void AddUserRows(QFormLayout* form);
  bool TakeUser();

  QLineEdit* name_ = nullptr;
  QLineEdit* path_ = nullptr;
  QLineEdit* authPassword_ = nullptr;
  QLineEdit* privPassword_ = nullptr;
  QLabel* problem_ = nullptr;
  std::shared_ptr<const SnmpMgrUsm> user_;
  PromUser promUser_;
};
