// The "Compiler" page: the databases of the database set, the MIB source
// modules and compiled modules of the MIB folder, and the list of compiled
// modules each database is built from. It loads source modules into the MIB
// folder, compiles them with the MIB compiler, builds a database from its
// list with the MIB loader, and makes a database the current one.
//
// The tools and the database load (the MIB session's) run while the window
// keeps working: the page starts them and hears of their end through the
// event loop. Until
// then the buttons that would start another run are disabled and the
// run's animation plays.
#pragma once

#include <QStringList>
#include <functional>
#include <string>

#include "platform/worker/background_calls.h"
#include "widgets/pages/tab_page.h"

class CAnimateCtrl;
class CDatabaseModuleAdder;
class CEditList;
class CMibTreeHost;
class CToolProcess;
class MibSession;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// Set while Save runs; a change of selection in Available MIBs is ignored then.
extern bool SaveInProgress;

class CCompilerPage : public CTabPage {
  Q_OBJECT
 public:
  // Image of the Compiled MIBs rows in the page's image list.
  static constexpr int kCompiledMibImage = 1;

  // The selected Available MIBs entry; kind 0 when nothing is selected.
  struct SelectedDb {
    QString displayName;
    std::string file;
    bool isCurrent = false;
    int kind = 0;
  };

  // Asks the operator for the source modules to load (full paths); empty
  // when cancelled. Replaceable so that tests need no file dialog.
  using SourceChooser = std::function<QStringList()>;

  // Databases are made current through the session; the tree host (if any)
  // rebuilds the tree and the "MIB Tree" box on the new one.
  explicit CCompilerPage(MibSession& session, CMibTreeHost* treeHost = nullptr, QWidget* parent = nullptr);
  ~CCompilerPage() override;

  void SetUp() override;
  // Ends a running tool, waits for the set-up worker and a database load,
  // and closes the animations.
  void ShutDown() override;
  int HelpTopic() const override;

  SelectedDb SelectedDatabase() const;
  // Shows the list of the database of this kind (1 to 4) in Compiled MIBs.
  void FillCompiledList(int kind);
  // Stores rows as the list of the database of this kind.
  void StoreCompiledList(int kind, const QStringList& rows);

  // The operations behind the buttons.
  void OnLoad();
  void OnCompile();
  void OnAdd();
  void OnRemove();
  void OnSave();
  void OnSetAsDefault();

  // A tool or a database load is under way.
  bool IsBusy() const;

  void SetSourceChooser(SourceChooser chooser) { chooseSources_ = std::move(chooser); }

  // The rebuilds that add a module to the current database: one run of the
  // tools at a time between them and this page, and the list shown follows.
  void SetModuleAdder(CDatabaseModuleAdder* adder);

 signals:
  // The set-up worker has put its results into the two folder lists.
  void folderListsFilled();
  // A compile, a save or a change of the current database has ended
  // (successfully or not) and the page is idle again.
  void compileFinished(bool succeeded);
  void saveFinished(bool succeeded);
  void setAsDefaultFinished(bool succeeded);
  // The identifier index of the MIB folder has been written anew after a
  // compile (or could not be).
  void indexWritten(bool succeeded);

 private:
  void buildControls();
  void setWhatsThisTexts();
  void onAvailableMibChanged();
  void startFolderWorker();
  void fillConciseMibs();
  // The four databases, the one of defaultKind marked " - Default"; the
  // entry of selectedKind selected.
  void fillAvailableMibs(int defaultKind, int selectedKind);
  void updateWidgets();

  bool startCompile(const QString& source);
  void onCompileEnded(const QString& source, bool succeeded);
  void onBuildEnded(bool succeeded);
  bool replaceDatabaseFile(const std::string& file);
  void endSave(bool succeeded);
  bool startSetAsDefault(const QString& displayName, const std::string& file);
  void onDatabaseLoaded(int result);
  void showToolReport(bool succeeded, const char* toolName);
  void startIndexRewrite();
  void onModuleAdded(bool succeeded);

  QListWidget* availableMibs_;
  QPushButton* setAsDefault_;
  CAnimateCtrl* setAsDefaultAnimation_;
  QPlainTextEdit* status_;
  QListWidget* conciseMibs_;
  QPushButton* load_;
  QPushButton* compile_;
  CAnimateCtrl* compileAnimation_;
  CEditList* compiledMibs_;
  QPushButton* save_;
  CAnimateCtrl* saveAnimation_;
  QPushButton* remove_;
  QListWidget* availableCompiled_;
  QPushButton* add_;
  // The set-up worker that lists the MIB folder, once per set-up.
  worker::BackgroundCalls folderCalls_{this};
  bool folderListed_ = false;
  // The rewrite of the identifier index after a compile.
  worker::BackgroundCalls indexCalls_{this};
  CDatabaseModuleAdder* moduleAdder_ = nullptr;

  MibSession& session_;
  CMibTreeHost* treeHost_;
  CToolProcess* tool_;
  SourceChooser chooseSources_;

  // The run under way.
  enum class Run { kNone, kCompile, kSave, kSetAsDefault };
  Run run_ = Run::kNone;
  // What a Save works on, taken when it starts.
  SelectedDb saving_;
  QStringList savedRows_;
  bool switchAfterSave_ = false;
  QString compilingSource_;
  // What a Set as Default works on; restoring_ while the database before it
  // is loaded again after the new one failed to load.
  QString switchingTo_;
  std::string switchingFile_;
  std::string previousDatabaseFile_;
  bool restoring_ = false;
};
