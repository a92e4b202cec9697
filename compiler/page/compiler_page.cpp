#include "compiler/page/compiler_page.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "compiler/lists/database_set.h"
#include "compiler/lists/int_list_doc.h"
#include "compiler/lists/mibbin_list.h"
#include "compiler/page/database_install.h"
#include "compiler/page/database_module_adder.h"
#include "compiler/page/mib_index_job.h"
#include "compiler/page/mib_folder_files.h"
#include "compiler/page/tool_process.h"
#include "compiler/page/tool_report.h"
#include "mibdb/defs/definition_file.h"
#include "platform/messages/message_service.h"
#include "widgets/animation/animate_ctrl.h"
#include "widgets/editlist/edit_list.h"
#include "workspace/mib_session/mib_session.h"
#include "workspace/shell_api/command_ids.h"
#include "workspace/shell_api/page_services.h"
#include "workspace/shell_api/program_env.h"
#include "workspace/shell_api/stored_text.h"
#include "workspace/file_io.h"
#include "workspace/snmp_setting_doc.h"

bool SaveInProgress = false;

namespace {

constexpr int kMargin = 6;

// The page's image list; the Compiled MIBs rows show image 1.
QList<QIcon> PageImages() {
  return {QIcon(QStringLiteral(":/compiler/mib_source.svg")), QIcon(QStringLiteral(":/compiler/mib_compiled.svg"))};
}

bool SameFileName(const std::string& a, const std::string& b) {
  return QString::fromLocal8Bit(a).compare(QString::fromLocal8Bit(b), Qt::CaseInsensitive) == 0;
}

QString SelectedText(const QListWidget* list) {
  const QList<QListWidgetItem*> selected = list->selectedItems();
  return selected.isEmpty() ? QString() : selected.first()->text();
}

void StopIcon(const std::string& text) { MessageService::instance().show(text, MessageIcon::Stop, MessageButtons::Ok); }

std::string Local(const QString& text) { return text.toLocal8Bit().toStdString(); }

// The kind of the database kept in this file (letter case ignored), or 0.
int KindOfDatabaseFile(const std::string& file) {
  for (const MibDatabaseInfo& db : kMibDatabases)
    if (SameFileName(db.databaseFile, file)) return db.kind;
  return 0;
}

QStringList AskForSources(QWidget* parent) {
  QFileDialog dialog(parent, QStringLiteral("Load"));
  dialog.setFileMode(QFileDialog::ExistingFiles);
  // Modules come as .my, .mib and .txt files (the folder lists all three):
  // the first filter, the one in force when the dialog opens, shows them all.
  dialog.setNameFilters({QStringLiteral("MIB sources (*.my *.mib *.txt)"),
                         QStringLiteral("MIB Files (.my; .mib) (*.my *.mib)"), QStringLiteral("All Files (*.*) (*)")});
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles();
}

}  // namespace

CCompilerPage::CCompilerPage(MibSession& session, CMibTreeHost* treeHost, QWidget* parent)
    : CTabPage(parent), session_(session), treeHost_(treeHost), tool_(new CToolProcess(this)) {
  buildControls();
  setWhatsThisTexts();
  connect(availableMibs_, &QListWidget::currentRowChanged, this, &CCompilerPage::onAvailableMibChanged);
  connect(setAsDefault_, &QPushButton::clicked, this, &CCompilerPage::OnSetAsDefault);
  connect(load_, &QPushButton::clicked, this, &CCompilerPage::OnLoad);
  connect(compile_, &QPushButton::clicked, this, &CCompilerPage::OnCompile);
  connect(save_, &QPushButton::clicked, this, &CCompilerPage::OnSave);
  connect(remove_, &QPushButton::clicked, this, &CCompilerPage::OnRemove);
  connect(add_, &QPushButton::clicked, this, &CCompilerPage::OnAdd);
  connect(tool_, &CToolProcess::finished, this, [this](bool succeeded) {
    if (run_ == Run::kCompile) onCompileEnded(compilingSource_, succeeded);
    else if (run_ == Run::kSave) onBuildEnded(succeeded);
  });
  connect(&session_, &MibSession::switched, this, &CCompilerPage::onDatabaseLoaded);
}

CCompilerPage::~CCompilerPage() { ShutDown(); }

void CCompilerPage::buildControls() {
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);

  auto* available = new QGroupBox(tr("Available MIBs"), this);
  availableMibs_ = new QListWidget(available);
  setAsDefault_ = new QPushButton(tr("Set as &Default"), available);
  setAsDefaultAnimation_ = new CAnimateCtrl(available);
  auto* availableBox = new QVBoxLayout(available);
  availableBox->addWidget(availableMibs_);
  auto* defaultRow = new QHBoxLayout;
  defaultRow->addWidget(setAsDefault_);
  defaultRow->addWidget(setAsDefaultAnimation_);
  defaultRow->addStretch();
  availableBox->addLayout(defaultRow);

  auto* statusGroup = new QGroupBox(tr("Status"), this);
  status_ = new QPlainTextEdit(statusGroup);
  status_->setReadOnly(true);
  auto* statusBox = new QVBoxLayout(statusGroup);
  statusBox->addWidget(status_);

  auto* compiler = new QGroupBox(tr("Compiler"), this);
  auto* c = new QGridLayout(compiler);
  conciseMibs_ = new QListWidget(compiler);
  load_ = new QPushButton(tr("&Load ..."), compiler);
  compile_ = new QPushButton(tr("&Compile ->"), compiler);
  compileAnimation_ = new CAnimateCtrl(compiler);
  compiledMibs_ = new CEditList(compiler);
  save_ = new QPushButton(tr("&Save"), compiler);
  saveAnimation_ = new CAnimateCtrl(compiler);
  remove_ = new QPushButton(tr("<-  &Remove"), compiler);
  availableCompiled_ = new QListWidget(compiler);
  add_ = new QPushButton(tr("<- &Add "), compiler);
  // The controls go by the names of their roles (findChild).
  availableMibs_->setObjectName(QStringLiteral("availableMibs"));
  conciseMibs_->setObjectName(QStringLiteral("conciseMibs"));
  compiledMibs_->setObjectName(QStringLiteral("compiledMibs"));
  availableCompiled_->setObjectName(QStringLiteral("availableCompiledMibs"));
  status_->setObjectName(QStringLiteral("statusBox"));
  setAsDefault_->setObjectName(QStringLiteral("setAsDefaultButton"));
  load_->setObjectName(QStringLiteral("loadButton"));
  compile_->setObjectName(QStringLiteral("compileButton"));
  save_->setObjectName(QStringLiteral("saveButton"));
  remove_->setObjectName(QStringLiteral("removeButton"));
  add_->setObjectName(QStringLiteral("addButton"));
  setAsDefaultAnimation_->setObjectName(QStringLiteral("setAsDefaultAnimation"));
  compileAnimation_->setObjectName(QStringLiteral("compileAnimation"));
  saveAnimation_->setObjectName(QStringLiteral("saveAnimation"));
  c->addWidget(new QLabel(tr("Concise MIBs:"), compiler), 0, 0);
  c->addWidget(new QLabel(tr("Compiled MIBs:"), compiler), 0, 1);
  c->addWidget(new QLabel(tr("Available Compiled MIBs:"), compiler), 0, 2);
  c->addWidget(conciseMibs_, 1, 0);
  c->addWidget(compiledMibs_, 1, 1);
  c->addWidget(availableCompiled_, 1, 2);
  auto row = [](std::initializer_list<QWidget*> widgets) {
    auto* line = new QHBoxLayout;
    for (QWidget* w : widgets) line->addWidget(w);
    line->addStretch();
    return line;
  };
  c->addLayout(row({load_, compile_, compileAnimation_}), 2, 0);
  c->addLayout(row({save_, saveAnimation_, remove_}), 2, 1);
  c->addLayout(row({add_}), 2, 2);

  layout->addWidget(available, 0, 0);
  layout->addWidget(statusGroup, 0, 1);
  layout->addWidget(compiler, 1, 0, 1, 2);
  layout->setRowStretch(1, 2);
}

void CCompilerPage::setWhatsThisTexts() {
  availableMibs_->setWhatsThis(tr("The MIB databases of the program. The one marked \"Default\" is loaded and shown "
                                  "in the MIB tree. Selecting one shows the compiled modules it is built from."));
  setAsDefault_->setWhatsThis(tr("Loads the selected database and rebuilds the MIB tree on it."));
  status_->setWhatsThis(tr("The outcome of the last compile or save: \"Successfull!\" or the messages of the "
                           "MIB compiler or loader."));
  conciseMibs_->setWhatsThis(tr("The MIB source modules in the program's MIB folder. Select one and press "
                                "Compile."));
  load_->setWhatsThis(tr("Copies MIB source modules into the MIB folder. A module that is there already is "
                         "not overwritten."));
  compile_->setWhatsThis(tr("Compiles the selected source module into a compiled module (.int) and adds it to "
                            "Compiled MIBs."));
  compiledMibs_->setWhatsThis(tr("The compiled modules the selected database is built from. Edit a row in place, "
                                 "type into the empty last row (or press Enter) to add one, and press Save to "
                                 "build the database."));
  save_->setWhatsThis(tr("Builds the selected database from Compiled MIBs with the MIB loader and keeps the "
                         "list. The current database is reloaded afterwards."));
  remove_->setWhatsThis(tr("Removes the selected rows from Compiled MIBs."));
  availableCompiled_->setWhatsThis(tr("Every compiled module (.int) in the MIB folder."));
  add_->setWhatsThis(tr("Adds the selected compiled module to Compiled MIBs."));
  for (CAnimateCtrl* animation : {setAsDefaultAnimation_, compileAnimation_, saveAnimation_})
    animation->setWhatsThis(tr("Moves while the operation beside it runs."));
}

int CCompilerPage::HelpTopic() const { return HELP_COMPILER; }

void CCompilerPage::SetUp() {
  SaveInProgress = false;
  compiledMibs_->SetImageList(PageImages());
  compiledMibs_->SetNewItemImage(kCompiledMibImage);
  for (CAnimateCtrl* animation : {setAsDefaultAnimation_, compileAnimation_, saveAnimation_})
    animation->Open(CAnimateCtrl::kCompileAnimation);
  fillAvailableMibs(1, 1);
  onAvailableMibChanged();
  startFolderWorker();
  updateWidgets();
  compiledMibs_->setFocus();
}

void CCompilerPage::fillAvailableMibs(int defaultKind, int selectedKind) {
  QSignalBlocker quiet(availableMibs_);
  availableMibs_->clear();
  for (const MibDatabaseInfo& db : kMibDatabases) {
    QString name = QString::fromLatin1(db.displayName);
    if (db.kind == defaultKind) name += QStringLiteral(" - Default");
    availableMibs_->addItem(name);
  }
  availableMibs_->setCurrentRow(selectedKind > 0 ? selectedKind - 1 : 0);
}

void CCompilerPage::onAvailableMibChanged() {
  if (SaveInProgress) return;
  const QListWidgetItem* item = availableMibs_->currentItem();
  if (!item) return;
  FillCompiledList(MibDatabaseKind(Local(item->text().section(QLatin1Char(' '), 0, 0))));
}

void CCompilerPage::FillCompiledList(int kind) {
  compiledMibs_->DeleteAllItems();
  for (const std::string& entry : IntListDoc().List(kind))
    if (!entry.empty()) compiledMibs_->AddItem(FromStoredText(entry), kCompiledMibImage);
}

void CCompilerPage::StoreCompiledList(int kind, const QStringList& rows) {
  CIntListDoc::EntryList entries;
  for (const QString& row : rows) entries.push_back(ToStoredText(row));
  IntListDoc().SetList(kind, std::move(entries));
}

CCompilerPage::SelectedDb CCompilerPage::SelectedDatabase() const {
  SelectedDb db;
  const QString text = SelectedText(availableMibs_);
  if (text.isEmpty()) return db;
  db.displayName = text.section(QLatin1Char(' '), 0, 0);
  db.kind = MibDatabaseKind(Local(db.displayName));
  const MibDatabaseInfo* info = MibDatabaseByKind(db.kind);
  db.file = info ? info->databaseFile : Local(db.displayName);
  db.isCurrent = SameFileName(db.file, session_.CurrentDatabaseFile());
  return db;
}

bool CCompilerPage::IsBusy() const {
  return run_ != Run::kNone || tool_->IsRunning() || session_.IsLoading() || (moduleAdder_ && moduleAdder_->IsBusy());
}

void CCompilerPage::updateWidgets() {
  // One run at a time: the buttons that start a tool or a database load
  // wait for the end of the run under way, and the database choice stays
  // as the run took it.
  const bool idle = !IsBusy();
  for (QWidget* w : std::initializer_list<QWidget*>{setAsDefault_, load_, compile_, save_, availableMibs_})
    w->setEnabled(idle);
}

// ---- the MIB folder ----

void CCompilerPage::startFolderWorker() {
  if (folderListed_) return;
  folderListed_ = true;
  const std::string folder = ProgramEnv().mibFolder;
  folderCalls_.Run([this, folder](std::stop_token) -> worker::BackgroundCalls::Continuation {
    const QStringList sources = MibSourceFiles(folder);
    const QStringList compiled = CompiledMibFiles(folder);
    // The lists are the page's widgets: they are filled on the GUI thread.
    return [this, sources, compiled] {
      conciseMibs_->clear();
      conciseMibs_->addItems(sources);
      if (!compiled.isEmpty()) {
        availableCompiled_->clear();
        availableCompiled_->addItems(compiled);
      }
      emit folderListsFilled();
    };
  });
}

void CCompilerPage::fillConciseMibs() {
  conciseMibs_->clear();
  conciseMibs_->addItems(MibSourceFiles(ProgramEnv().mibFolder));
}

void CCompilerPage::OnLoad() {
  if (IsBusy()) return;
  std::vector<std::string>& files = SettingDoc().MibFileList;
  files.clear();
  const QStringList chosen = chooseSources_ ? chooseSources_() : AskForSources(this);
  if (chosen.isEmpty()) return;
  for (const QString& path : chosen)
    if (!path.isEmpty()) files.push_back(Local(path));
  const QString folder = QString::fromLocal8Bit(ProgramEnv().mibFolder);
  for (const std::string& file : files) {
    const QString source = QString::fromLocal8Bit(file);
    // A document of several modules (an RFC, an Internet-Draft) gives one
    // source per module, each a row of its own.
    if (WriteDocumentModules(file, ProgramEnv().mibFolder)) continue;
    const QString target = folder + QFileInfo(source).fileName();
    // A module the folder holds already is kept as it is.
    if (!QFileInfo::exists(target)) QFile::copy(source, target);
  }
  fillConciseMibs();
}

// ---- Compile ----

void CCompilerPage::OnCompile() {
  if (IsBusy()) return;
  const QString source = SelectedText(conciseMibs_);
  if (source.isEmpty()) return;
  startCompile(source);
}

bool CCompilerPage::startCompile(const QString& source) {
  compileAnimation_->Play(0, -1, -1);
  run_ = Run::kCompile;
  compilingSource_ = source;
  updateWidgets();
  // The report read after the run must be this run's.
  QFile::remove(QString::fromLocal8Bit(ProgramEnv().programDir + kToolReportFile));
  return tool_->Start(MibCompilerCommand(ProgramEnv().toolDir, ProgramEnv().programDir, ProgramEnv().mibFolder, source));
}

void CCompilerPage::onCompileEnded(const QString& source, bool succeeded) {
  compileAnimation_->Stop();
  compileAnimation_->Seek(0);
  showToolReport(succeeded, kMibCompilerProgram);
  run_ = Run::kNone;
  updateWidgets();
  if (!succeeded) {
    StopIcon("Failed to Compile " + Local(source) + " !");
  } else {
    const QString compiled = SourceBaseName(source) + QStringLiteral(".int");
    if (compiledMibs_->FindItem(compiled) < 0) compiledMibs_->AddItem(compiled, kCompiledMibImage);
    startIndexRewrite();
  }
  emit compileFinished(succeeded);
}

// ---- the identifier index of the MIB folder ----

void CCompilerPage::startIndexRewrite() {
  // Written on a worker while the page goes on; the names of a module just
  // compiled are then found by what names identifiers the database lacks.
  const CProgramEnv env = ProgramEnv();
  indexCalls_.Run([this, env](std::stop_token stop) -> worker::BackgroundCalls::Continuation {
    std::string error;
    const bool written = RewriteMibIndex(env.toolDir, env.programDir, env.mibFolder, stop, error);
    return [this, written] { emit indexWritten(written); };
  });
}

// ---- Add MODULE to the Database ----

void CCompilerPage::SetModuleAdder(CDatabaseModuleAdder* adder) {
  moduleAdder_ = adder;
  if (!adder) return;
  adder->SetOtherRunBusy([this] { return run_ != Run::kNone || tool_->IsRunning(); });
  connect(adder, &CDatabaseModuleAdder::started, this, [this] { updateWidgets(); });
  connect(adder, &CDatabaseModuleAdder::finished, this, [this](bool succeeded) { onModuleAdded(succeeded); });
}

void CCompilerPage::onModuleAdded(bool succeeded) {
  // The list of the current database has grown: shown again when it is the
  // one selected.
  if (succeeded) {
    const SelectedDb db = SelectedDatabase();
    if (db.isCurrent && db.kind != 0) FillCompiledList(db.kind);
  }
  updateWidgets();
}

void CCompilerPage::showToolReport(bool succeeded, const char* toolName) {
  status_->setPlainText(
      TakeToolReport(ProgramEnv().programDir + kToolReportFile, succeeded, QString::fromLatin1(toolName)));
}

// ---- Add and Remove ----

void CCompilerPage::OnAdd() {
  const QString compiled = SelectedText(availableCompiled_);
  if (compiled.isEmpty()) return;
  if (compiledMibs_->FindItem(compiled) < 0) compiledMibs_->AddItem(compiled, kCompiledMibImage);
}

void CCompilerPage::OnRemove() { compiledMibs_->DeleteSelected(); }

// ---- Save ----

void CCompilerPage::OnSave() {
  if (IsBusy()) return;
  const SelectedDb db = SelectedDatabase();
  if (db.displayName.isEmpty()) return;  // nothing selected: nothing to build

  std::vector<std::string>& files = SettingDoc().MibFileList;
  files.clear();
  run_ = Run::kSave;
  SaveInProgress = true;
  saveAnimation_->Play(0, -1, -1);
  updateWidgets();

  saving_ = db;
  // The rows as they are now are what gets built and kept, whatever the
  // operator does to the list while the loader runs.
  savedRows_ = compiledMibs_->Items();
  std::vector<std::string> paths;
  for (const QString& row : savedRows_) {
    files.push_back(ToStoredText(row));
    paths.push_back(Local(row));
  }
  std::string error;
  if (!WriteMibBinList(ProgramEnv().mibFolder, paths, error)) {
    StopIcon("Failed to write the list of compiled MIBs " + ProgramEnv().mibFolder + kMibBinListFile + " !\n" + error);
    endSave(false);
    return;
  }
  QFile::remove(QString::fromLocal8Bit(ProgramEnv().programDir + kToolReportFile));
  tool_->Start(MibLoaderCommand(ProgramEnv().toolDir, ProgramEnv().programDir, ProgramEnv().mibFolder,
                                QString::fromLocal8Bit(ProgramEnv().programDir + kLoaderOutputFile)));
}

void CCompilerPage::onBuildEnded(bool succeeded) {
  saveAnimation_->Stop();
  saveAnimation_->Seek(0);
  showToolReport(succeeded, kMibLoaderProgram);
  if (!succeeded) {
    // Whatever the loader left of its output is of no use.
    QFile::remove(QString::fromLocal8Bit(ProgramEnv().programDir + kLoaderOutputFile));
    QFile::remove(QString::fromLocal8Bit(DefinitionFilePath(ProgramEnv().programDir + kLoaderOutputFile)));
    StopIcon("Failed to Create the MIB Tree File!");
    endSave(false);
    return;
  }
  if (!saving_.isCurrent) {
    const bool replaced = replaceDatabaseFile(saving_.file);
    if (replaced && saving_.kind != 0) StoreCompiledList(saving_.kind, savedRows_);
    endSave(replaced);
    return;
  }
  // The current database was rebuilt: its file is replaced, then it is
  // loaded again and the tree rebuilt on it. Replacing the file voids the
  // tree's references at the next library call, so the switch is on from
  // here; once the reload has started, the reload keeps it on.
  bool reloading = false;
  {
    MibSwitchGuard replacing(session_);
    if (replaceDatabaseFile(saving_.file)) {
      if (saving_.kind != 0) StoreCompiledList(saving_.kind, savedRows_);
      {
        QSignalBlocker quiet(availableMibs_);
        for (int row = 0; row < availableMibs_->count(); ++row)
          if (availableMibs_->item(row)->text().startsWith(saving_.displayName, Qt::CaseInsensitive)) {
            availableMibs_->setCurrentRow(row);
            break;
          }
      }
      switchAfterSave_ = true;
      reloading = startSetAsDefault(saving_.displayName, saving_.file);
      switchAfterSave_ = reloading;
    }
  }
  if (!reloading) endSave(false);
}

bool CCompilerPage::replaceDatabaseFile(const std::string& file) {
  std::string error;
  if (!InstallBuiltDatabase(ProgramEnv().programDir + kLoaderOutputFile, ProgramEnv().programDir + file, error)) {
    StopIcon("Failed to replace " + file + " with the new MIB database!\n" + error);
    return false;
  }
  return true;
}

void CCompilerPage::endSave(bool succeeded) {
  SaveInProgress = false;
  run_ = Run::kNone;
  saveAnimation_->Stop();
  updateWidgets();
  emit saveFinished(succeeded);
}

// ---- Set as Default ----

void CCompilerPage::OnSetAsDefault() {
  if (IsBusy()) return;
  const SelectedDb db = SelectedDatabase();
  if (db.displayName.isEmpty() || db.isCurrent) return;
  // The Status box tells of the last compile or save; what it said of an
  // earlier run says nothing of the database switched to.
  status_->clear();
  startSetAsDefault(db.displayName, db.file);
}

bool CCompilerPage::startSetAsDefault(const QString& displayName, const std::string& file) {
  // The current database stays what it was when the new one cannot be read.
  if (QFile probe(QString::fromLocal8Bit(ProgramEnv().ReadPath(file))); !probe.open(QIODevice::ReadOnly)) {
    StopIcon("Failed to Open " + file + " !");
    return false;
  }
  switchingTo_ = displayName;
  switchingFile_ = file;
  previousDatabaseFile_ = session_.CurrentDatabaseFile();
  restoring_ = false;
  setAsDefaultAnimation_->Play(0, -1, -1);
  run_ = Run::kSetAsDefault;
  updateWidgets();
  // The tree holds references into the database that is about to go; it
  // does no lookups until it has been rebuilt. The session keeps the switch
  // on while it loads.
  MibSwitchGuard collapsing(session_);
  if (treeHost_) treeHost_->CollapseMibTree();
  session_.Switch(file);
  return true;
}

void CCompilerPage::onDatabaseLoaded(int result) {
  if (run_ != Run::kSetAsDefault) return;  // not a switch of this page's
  {
    // Until the tree is rebuilt on the loaded database its references are void.
    MibSwitchGuard rebuilding(session_);
    if (result != 0 && !restoring_) {
      // The file is there but is no database the library can load: the one
      // before comes back, so that the tree is not left without a database.
      StopIcon("Failed to Open " + switchingFile_ + " !");
      restoring_ = true;
      switchingFile_ = previousDatabaseFile_;
      session_.Switch(previousDatabaseFile_);
      return;
    }
    if (treeHost_) {
      treeHost_->FillMibTreeBox();
      treeHost_->RebuildMibTreeOnRoot();
    }
  }
  const bool switched = !restoring_;
  setAsDefaultAnimation_->Stop();
  fillAvailableMibs(KindOfDatabaseFile(session_.CurrentDatabaseFile()), MibDatabaseKind(Local(switchingTo_)));
  run_ = Run::kNone;
  updateWidgets();
  emit setAsDefaultFinished(switched);
  if (switchAfterSave_) {
    switchAfterSave_ = false;
    endSave(switched);
  }
}

// ---- the end ----

void CCompilerPage::ShutDown() {
  // A tool under way is ended (the loader writes its output through a
  // temporary file, so no half-written database is left behind).
  tool_->Kill();
  // A database load under way ends here, unannounced: the page is going away.
  session_.FinishLoad();
  if (run_ == Run::kSave || switchAfterSave_) SaveInProgress = false;
  run_ = Run::kNone;
  switchAfterSave_ = false;
  // Listing the folder takes moments; its lists still reach the page.
  folderCalls_.WaitAll(worker::WorkerThread::kShutdownWait);
  folderListed_ = false;
  indexCalls_.StopAll();
  indexCalls_.WaitAll(worker::WorkerThread::kShutdownWait);
  for (CAnimateCtrl* animation : {setAsDefaultAnimation_, compileAnimation_, saveAnimation_}) animation->Close();
}
