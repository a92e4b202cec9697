// The main window's part in "Add MODULE to the Database": the "Go to" box
// finds names of every compiled module of the MIB folder and offers to add
// the module of a name the database lacks.
#include <QSet>
#include <QStatusBar>

#include "app/shell/frame/goto_box.h"
#include "app/shell/frame/main_frame.h"
#include "app/tabhost/tab_host_dlg.h"
#include "browser/tree/my_tree_view.h"
#include "compiler/page/database_module_adder.h"
#include "mibdb/db/mib.h"
#include "mibdb/index/module_index.h"
#include "platform/messages/message_service.h"
#include "workspace/shell_api/page_services.h"

#include <utility>

namespace {
// How long the status bar keeps the note of a name from the index.
constexpr int kModuleNoteMs = 8000;
}  // namespace

// Database names come first, then one entry for each index name the database lacks, in the form
// describeMissing gives it. The offered set lets a name defined by several modules appear only
// once, from its first index entry. The lock is held only while the index is read, and the two
// kinds of entry are sorted together without regard to case.
QStringList CMainFrame::GoToNames() {
  QStringList names = CMyTreeView::DatabaseNames();
  const QSet<QString> inDatabase(names.begin(), names.end());
  QSet<QString> offered;
  {
    MibLockGuard lock(mib_lock());
    if (const mibindex::ModuleIndex* index = mibindex::indexOfLoadedDatabase()) {
      for (const mibindex::Entry& e : index->entries()) {
        const QString name = QString::fromStdString(e.name);
        if (inDatabase.contains(name) || offered.contains(name)) continue;
        offered.insert(name);
        names << QString::fromStdString(mibindex::describeMissing(e));
      }
    }
  }
  names.sort(Qt::CaseInsensitive);
  return names;
}

bool CMainFrame::offerModuleOfName(const QString& name) {
  std::string wanted = name.toStdString();
  // A qualified instance name such as "IF-MIB::ifDescr.3" is reduced to "ifDescr" before the index
  // lookup.
  if (const size_t sep = wanted.find("::"); sep != std::string::npos) wanted.erase(0, sep + 2);  // MODULE::name
  if (const size_t dot = wanted.find('.'); dot != std::string::npos) wanted.resize(dot);        // name.instance
  std::string module;
  {
    MibLockGuard lock(mib_lock());
    const mibindex::ModuleIndex* index = mibindex::indexOfLoadedDatabase();
    const mibindex::Entry* e = index ? index->findName(wanted) : nullptr;
    // False here means the name is unknown to the index as well, and the caller then reports it as
    // missing.
    if (!e) return false;
    module = e->module;
  }
  CDatabaseModuleAdder* adder = tabHost_ ? tabHost_->ModuleAdder() : nullptr;
  if (!adder) return false;
  statusBar()->showMessage(tr("\"%1\" is defined in %2, which is not in this database")
                               .arg(name, QString::fromStdString(module)),
                           kModuleNoteMs);
  const MessageAnswer answer = MessageService::instance().show(
      wanted + " is defined in " + module + ", which is not in this database.\n" + AddModuleMenuText(module) + "?",
      MessageIcon::Question, MessageButtons::YesNo);
  // The pending name is kept, qualifiers included, only when the operator says yes and the rebuild
  // starts; OnGoTo then receives it after finished.
  if (answer == MessageAnswer::Yes && adder->AddModuleToDatabase(module)) goToAfterRebuild_ = name;
  return true;
}

void CMainFrame::connectModuleAdder() {
  CDatabaseModuleAdder* adder = tabHost_ ? tabHost_->ModuleAdder() : nullptr;
  if (!adder) return;
  connect(adder, &CDatabaseModuleAdder::finished, this, [this](bool succeeded) {
    // Taking the name with std::exchange clears it on every finish, failures included, so a later
    // rebuild never jumps to a stale name.
    const QString name = std::exchange(goToAfterRebuild_, QString());
    // The Go to box's names are refreshed because the database, and so the missing-module entries,
    // may have changed.
    if (goToBox_) goToBox_->NamesChanged();
    if (succeeded && !name.isEmpty()) OnGoTo(name);
  });
}
