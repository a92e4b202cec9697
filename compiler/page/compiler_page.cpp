#include "compiler/page/compiler_page.h"

#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "workspace/shell_api/command_ids.h"
#include "workspace/shell_api/program_env.h"
#include "compiler/lists/database_set.h"
#include "compiler/lists/int_list_doc.h"

std::string CurrentDatabaseFile = "user.bin";

namespace {

constexpr int kMargin = 6;

// Names of the files in folder that match each pattern in turn, in the order
// the directory gives them.
QStringList filesMatching(const QString& folder, const QStringList& patterns) {
  QStringList names;
  const QDir dir(folder);
  for (const QString& pattern : patterns)
    names += dir.entryList({pattern}, QDir::Files | QDir::CaseSensitive, QDir::Unsorted);
  return names;
}

}  // namespace

CCompilerPage::CCompilerPage(QWidget* parent) : CTabPage(parent) {
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);

  auto* available = new QGroupBox(tr("Available MIBs"), this);
  availableMibs_ = new QListWidget(available);
  setAsDefault_ = new QPushButton(tr("Set as &Default"), available);
  auto* availableBox = new QVBoxLayout(available);
  availableBox->addWidget(availableMibs_);
  availableBox->addWidget(setAsDefault_);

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
  compiledMibs_ = new QListWidget(compiler);
  save_ = new QPushButton(tr("&Save"), compiler);
  remove_ = new QPushButton(tr("<-  &Remove"), compiler);
  availableCompiled_ = new QListWidget(compiler);
  add_ = new QPushButton(tr("<- &Add "), compiler);
  c->addWidget(new QLabel(tr("Concise MIBs:"), compiler), 0, 0);
  c->addWidget(new QLabel(tr("Compiled MIBs:"), compiler), 0, 1);
  c->addWidget(new QLabel(tr("Available Compiled MIBs:"), compiler), 0, 2);
  c->addWidget(conciseMibs_, 1, 0);
  c->addWidget(compiledMibs_, 1, 1);
  c->addWidget(availableCompiled_, 1, 2);
  auto buttons = [compiler](std::initializer_list<QPushButton*> list) {
    auto* row = new QHBoxLayout;
    for (QPushButton* b : list) row->addWidget(b);
    return row;
  };
  c->addLayout(buttons({load_, compile_}), 2, 0);
  c->addLayout(buttons({save_, remove_}), 2, 1);
  c->addLayout(buttons({add_}), 2, 2);

  layout->addWidget(available, 0, 0);
  layout->addWidget(statusGroup, 0, 1);
  layout->addWidget(compiler, 1, 0, 1, 2);
  layout->setRowStretch(1, 2);

  connect(availableMibs_, &QListWidget::currentRowChanged, this, &CCompilerPage::onAvailableMibChanged);
}

CCompilerPage::~CCompilerPage() { ShutDown(); }

int CCompilerPage::HelpTopic() const { return HELP_COMPILER; }

void CCompilerPage::SetUp() {
  QSignalBlocker quiet(availableMibs_);
  availableMibs_->clear();
  for (const MibDatabaseInfo& db : kMibDatabases) {
    QString name = QString::fromLatin1(db.displayName);
    if (db.kind == 1) name += QStringLiteral(" - Default");
    availableMibs_->addItem(name);
  }
  availableMibs_->setCurrentRow(0);
  CurrentDatabaseFile = "user.bin";
  onAvailableMibChanged();
  startFolderWorker();
  compiledMibs_->setFocus();
}

void CCompilerPage::onAvailableMibChanged() {
  const QListWidgetItem* item = availableMibs_->currentItem();
  if (!item) return;
  const QString name = item->text().section(QLatin1Char(' '), 0, 0);
  FillCompiledList(MibDatabaseKind(name.toStdString()));
}

void CCompilerPage::FillCompiledList(int kind) {
  compiledMibs_->clear();
  for (const std::string& entry : IntListDoc().List(kind))
    if (!entry.empty()) compiledMibs_->addItem(QString::fromStdString(entry));
}

void CCompilerPage::startFolderWorker() {
  if (worker_) return;
  const QString folder = QString::fromStdString(ProgramEnv().mibFolder);
  QPointer<CCompilerPage> page(this);
  worker_ = QThread::create([folder, page] {
    const QStringList sources = filesMatching(folder, {QStringLiteral("*.my"), QStringLiteral("*.mib")});
    const QStringList compiled = filesMatching(folder, {QStringLiteral("*.int")});
    // The lists are the page's widgets: they are filled on the GUI thread.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [page, sources, compiled] {
          if (!page) return;
          page->conciseMibs_->clear();
          page->conciseMibs_->addItems(sources);
          if (!compiled.isEmpty()) {
            page->availableCompiled_->clear();
            page->availableCompiled_->addItems(compiled);
          }
          emit page->folderListsFilled();
        },
        Qt::QueuedConnection);
  });
  worker_->start();
}

void CCompilerPage::ShutDown() {
  if (!worker_) return;
  worker_->wait();
  delete worker_;
  worker_ = nullptr;
}
