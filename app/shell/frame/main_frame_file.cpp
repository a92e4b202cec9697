// The File commands over the workspace document, the recent-file entries and
// the window title.
#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

#include "agents/discovery/auto_discovery_page.h"
#include "workspace/shell_api/command_ids.h"
#include "app/shell/frame/main_frame.h"
#include "app/tabhost/tab_host_dlg.h"
#include "monitor/graph/monitor_page.h"
#include "platform/messages/message_service.h"
#include "workspace/shell_api/program_env.h"

namespace {

// The document's name as the window shows it; a new workspace is "Untitled".
QString titleOf(const QString& path) { return path.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(path).fileName(); }

// Every File-command error is shown the same way: an exclamation box with only OK.
void report(const std::string& text) {
  MessageService::instance().show(text, MessageIcon::Exclamation, MessageButtons::Ok);
}

}  // namespace

QString CMainFrame::DocumentTitle() const { return titleOf(docPath_); }

// For a document at /data/lab the title is "lab - " followed by the program's title.
void CMainFrame::updateTitle() {
  setWindowTitle(DocumentTitle() + QStringLiteral(" - ") + QString::fromLatin1(CTesselDoc::kWindowTitle));
}

void CMainFrame::OnFileNew() {
  // The workspace data lives in the pages' lists; a new document is a new
  // name, nothing more.
  docPath_.clear();
  updateTitle();
}

namespace {

// Workspaces of an installed program go to the user's data folder by
// default; a program in a build folder starts where it was started.
QString DefaultWorkspaceFolder() {
  const CProgramEnv& env = ProgramEnv();
  // An empty folder leaves the file dialog to start in the current directory.
  return env.programDir != env.toolDir ? QString::fromLocal8Bit(env.programDir) : QString();
}

}  // namespace

bool CMainFrame::OnFileOpen() {
  // A chooser set with SetFileChooser replaces the file dialog. An empty answer from either means
  // cancelled and leaves the document alone.
  const QString path = chooseFile_ ? chooseFile_(false, QString())
                                   : QFileDialog::getOpenFileName(this, tr("Open"), DefaultWorkspaceFolder(),
                                                                  QString::fromLatin1(CTesselDoc::kFilterName) +
                                                                      QStringLiteral(";;All Files (*)"));
  if (path.isEmpty()) return false;
  return OpenDocumentFile(path);
}

bool CMainFrame::OpenDocumentFile(const QString& path) {
  // Before each open the document is handed the current Agents and Graph pages, since their lists
  // hold the workspace data.
  doc_.SetPages(tabHost_->AgentsPage(), tabHost_->GraphPage());
  const DocResult result = doc_.OnOpenDocument(path.toStdString());
  if (!result.ok()) {
    report(result.message.empty() ? "Failed to open document." : result.message);
    // Only a missing file loses its recent-file entry; other failures keep it. The lookup uses the
    // absolute path because entries are added from the absolute docPath_.
    if (result.status == DocResult::kMissing) {
      const int listed = static_cast<int>(recentFiles_.Files().indexOf(QFileInfo(path).absoluteFilePath()));
      recentFiles_.Remove(listed);
      recentFiles_.Save();  // or the entry comes back at the next start
      updateRecentFileMenu();
    }
    return false;
  }
  // Path, recent list and title change only after a successful open, so a failed open keeps the
  // previous document name.
  docPath_ = QFileInfo(path).absoluteFilePath();
  recentFiles_.Add(docPath_);
  recentFiles_.Save();
  updateRecentFileMenu();
  updateTitle();
  return true;
}

bool CMainFrame::OnFileSave() {
  // A document never saved has no path, so Save behaves as Save As.
  if (docPath_.isEmpty()) return OnFileSaveAs();
  return saveTo(docPath_);
}

bool CMainFrame::OnFileSaveAs() {
  // A new document suggests Untitled plus the default extension in the default folder; a saved one
  // suggests its own path.
  const QString suggested = DocumentTitle() == QStringLiteral("Untitled")
                                ? DefaultWorkspaceFolder() + QStringLiteral("Untitled") +
                                      QString::fromLatin1(CTesselDoc::kDefaultExtension)
                                : docPath_;
  QString path = chooseFile_ ? chooseFile_(true, suggested)
                             : QFileDialog::getSaveFileName(this, tr("Save As"), suggested,
                                                            QString::fromLatin1(CTesselDoc::kFilterName) +
                                                                QStringLiteral(";;All Files (*)"));
  if (path.isEmpty()) return false;
  // Only a name without any suffix gets the default extension: lab becomes lab plus the extension,
  // and lab.txt stays as typed.
  if (QFileInfo(path).suffix().isEmpty()) path += QString::fromLatin1(CTesselDoc::kDefaultExtension);
  return saveTo(path);
}

bool CMainFrame::saveTo(const QString& path) {
  doc_.SetPages(tabHost_->AgentsPage(), tabHost_->GraphPage());
  const DocResult result = doc_.OnSaveDocument(path.toStdString());
  if (result.status == DocResult::kDeclined) return false;  // the page has said why
  // Other failures are reported here. docPath_ is left unchanged, so a failed Save As keeps the
  // old name.
  if (!result.ok()) {
    report(result.message.empty() ? "Failed to save document." : result.message);
    return false;
  }
  docPath_ = QFileInfo(path).absoluteFilePath();
  recentFiles_.Add(docPath_);
  recentFiles_.Save();
  updateRecentFileMenu();
  updateTitle();
  return true;
}

bool CMainFrame::SaveModified() {
  // The question names the full path of a saved document, else Untitled.
  const QString name = docPath_.isEmpty() ? DocumentTitle() : docPath_;
  const std::string question = "Save changes to " + name.toStdString() + "?";
  switch (MessageService::instance().show(question, MessageIcon::Question, MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes:
      // Yes saves. If Save turns into Save As and the operator cancels it, the result is false and
      // the close is stopped.
      return OnFileSave();
    case MessageAnswer::No:
      return true;
    default:
      return false;
  }
}

void CMainFrame::openRecentFile(int index) {
  // An index outside the current list is ignored.
  if (index < 0 || index >= recentFiles_.Files().size()) return;
  OpenDocumentFile(recentFiles_.Files()[index]);
}

void CMainFrame::updateRecentFileMenu() {
  const QStringList& files = recentFiles_.Files();
  // recentActions_ is a fixed set of menu actions, and slot i shows file i. With 4 slots and 2
  // files, slots 0 and 1 show the files and slots 2 and 3 are hidden; with no files only slot 0
  // stays, disabled.
  for (int i = 0; i < static_cast<int>(recentActions_.size()); ++i) {
    QAction* action = recentActions_[static_cast<size_t>(i)];
    if (i < files.size()) {
      action->setText(recentFiles_.MenuText(i));
      action->setEnabled(true);
      action->setVisible(true);
    } else if (i == 0) {
      // An empty list shows one disabled "Recent File" entry.
      action->setText(tr("Recent File"));
      action->setEnabled(false);
      action->setVisible(true);
    } else {
      action->setVisible(false);
    }
  }
}
