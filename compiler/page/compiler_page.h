// The "Compiler" page: the databases of the database set, the MIB source
// modules and compiled modules of the MIB folder, and the list of compiled
// modules each database is built from. This class holds the page's
// controls, its set-up (with the worker that lists the MIB folder) and its
// shutdown; compiling, building and switching databases are built on top.
#pragma once

#include <QThread>
#include <QPointer>
#include <string>

#include "widgets/pages/tab_page.h"

class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The file name of the database that is loaded ("user.bin" after set-up).
extern std::string CurrentDatabaseFile;

class CCompilerPage : public CTabPage {
  Q_OBJECT
 public:
  explicit CCompilerPage(QWidget* parent = nullptr);
  ~CCompilerPage() override;

  void SetUp() override;
  // Waits for the set-up worker, which may still be listing the MIB folder.
  void ShutDown() override;
  int HelpTopic() const override;

  // Shows the list of the database with this kind (1 to 4) in Compiled MIBs.
  void FillCompiledList(int kind);

  QListWidget* AvailableMibs() const { return availableMibs_; }
  QListWidget* ConciseMibs() const { return conciseMibs_; }
  QListWidget* CompiledMibs() const { return compiledMibs_; }
  QListWidget* AvailableCompiledMibs() const { return availableCompiled_; }

 signals:
  // The set-up worker has put its results into the two folder lists.
  void folderListsFilled();

 private:
  void onAvailableMibChanged();
  void startFolderWorker();

  QListWidget* availableMibs_;
  QPushButton* setAsDefault_;
  QPlainTextEdit* status_;
  QListWidget* conciseMibs_;
  QPushButton* load_;
  QPushButton* compile_;
  QListWidget* compiledMibs_;
  QPushButton* save_;
  QPushButton* remove_;
  QListWidget* availableCompiled_;
  QPushButton* add_;
  QThread* worker_ = nullptr;
};
