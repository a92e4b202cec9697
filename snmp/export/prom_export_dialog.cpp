#include "snmp/export/prom_export_dialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "mibdb/prom/exporter_module.h"

CPromExportDialog::CPromExportDialog(const QString& moduleName, const QString& path, QWidget* parent)
    : QDialog(parent) {
  setObjectName("PromExportDialog");
  setWindowTitle(tr("Export for Prometheus"));
  name_ = new QLineEdit(moduleName, this);
  name_->setObjectName("moduleName");
  name_->setWhatsThis(tr("The module's name in snmp.yml: the module parameter of the exporter's /snmp address."));
  path_ = new QLineEdit(path, this);
  path_->setObjectName("path");
  path_->setWhatsThis(tr("The exporter's configuration file. Its other modules stay; a module of the same name "
                         "is replaced."));
  auto* browse = new QPushButton(tr("&Browse..."), this);
  connect(browse, &QPushButton::clicked, this, &CPromExportDialog::Browse);
  problem_ = new QLabel(this);
  problem_->setObjectName("problem");

  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(path_, 1);
  fileRow->addWidget(browse);
  auto* form = new QFormLayout;
  form->addRow(tr("&Module name:"), name_);
  form->addRow(tr("&File:"), fileRow);
  // An agent that speaks SNMPv3 adds its user's passwords here: they are
  // asked at each export and go into the file only.
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &CPromExportDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(problem_);
  layout->addWidget(buttons);
  resize(480, sizeHint().height());
}

QString CPromExportDialog::ModuleName() const { return name_->text().trimmed(); }
QString CPromExportDialog::Path() const { return path_->text().trimmed(); }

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
  QDialog::accept();
}

void CPromExportDialog::Browse() {
  // The file is added to, not replaced: no question about overwriting it.
  const QString chosen = QFileDialog::getSaveFileName(this, tr("Export for Prometheus"), Path(),
                                                      tr("Exporter configuration (*.yml *.yaml);;All files (*)"),
                                                      nullptr, QFileDialog::DontConfirmOverwrite);
  if (!chosen.isEmpty()) path_->setText(chosen);
}
