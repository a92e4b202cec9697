// The questions of Export for Prometheus: the module's name (checked before
// the dialog closes) and the file it goes into, with a Browse button.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

class CPromExportDialog : public QDialog {
  Q_OBJECT
 public:
  CPromExportDialog(const QString& moduleName, const QString& path, QWidget* parent = nullptr);

  QString ModuleName() const;
  QString Path() const;

  QLineEdit* ModuleNameEdit() const { return name_; }
  QLineEdit* PathEdit() const { return path_; }
  QLabel* ProblemLine() const { return problem_; }

  void accept() override;

 private:
  void Browse();

  QLineEdit* name_ = nullptr;
  QLineEdit* path_ = nullptr;
  QLabel* problem_ = nullptr;
};
