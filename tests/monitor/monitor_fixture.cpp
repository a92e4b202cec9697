/*
 * Support for the monitor tests. MonitorProgramDir writes a database with the shared MIB fixture
 * plus a set of counter, gauge and integer objects into a temporary folder, loads it under the MIB
 * lock, points the program environment at that folder and resets the settings, workspace lists,
 * pending and default agents and the message service, so every test starts from the same global
 * state; its destructor drops the presenter and unloads the database. TableAgent answers Get
 * requests from a map of dotted identifier text to value, with set, remove and answer sharing one
 * mutex. The free functions drive a CMonitorGrid's view by mouse and key events.
 */
#include "monitor/monitor_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <cstdlib>
#include <stdexcept>

#include "mibdb/db/mib.h"
#include "mibdb/db/mib_writer.h"
#include "monitor/graph/monitor_grid.h"
#include "support/mib_fixture.h"
#include "widgets/grid/grid_model.h"
#include "workspace/shell_api/default_agent.h"
#include "workspace/shell_api/program_env.h"
#include "workspace/snmp_setting_doc.h"
#include "workspace/workspace_lists.h"

namespace {

// Records differ only in kind: read-only, current, module 1.
MibWriterRecord objectOf(uint32_t kind) {
  MibWriterRecord r;
  r.kind = kind;
  r.access = MIB_ACCESS_READ_ONLY;
  r.status = MIB_STATUS_CURRENT;
  r.module = 1;
  r.description = "A test object.";
  return r;
}

// Adds snmpInPkts under snmp and six objects under testObjects at arcs 3, 4, 5, 6, 8 and 9.
void addGraphableObjects(MibDatabaseWriter& w) {
  const auto snmp = w.addPath({1, 3, 6, 1, 2, 1, 11}, "snmp");
  w.setRecord(w.addNode(snmp, 1, "snmpInPkts"), objectOf(MIB_KIND_COUNTER32));
  const auto objects = w.addPath({1, 3, 6, 1, 4, 1, 99998, 1}, "testObjects");
  w.setRecord(w.addNode(objects, 3, "testCounter"), objectOf(MIB_KIND_COUNTER32));
  w.setRecord(w.addNode(objects, 4, "testInteger"), objectOf(MIB_KIND_INTEGER));
  w.setRecord(w.addNode(objects, 5, "testInteger32"), objectOf(MIB_KIND_INTEGER32));
  w.setRecord(w.addNode(objects, 6, "testUnsigned"), objectOf(MIB_KIND_UINTEGER32));
  w.setRecord(w.addNode(objects, 8, "testGauge"), objectOf(MIB_KIND_GAUGE32));
  w.setRecord(w.addNode(objects, 9, "testCounter64"), objectOf(MIB_KIND_COUNTER64));
}

// Leading-dot form, e.g. {1, 3, 6} gives ".1.3.6"; TableAgent's keys must be given in this form.
std::string oidText(const ber::Oid& oid) {
  std::string text;
  for (uint32_t arc : oid) text += "." + std::to_string(arc);
  return text;
}

}  // namespace

MonitorProgramDir::MonitorProgramDir() {
  if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
  MibDatabaseWriter writer;
  addMibFixture(writer);
  addGraphableObjects(writer);
  std::string error;
  if (!writer.writeFile(file("user.bin"), &error)) throw std::runtime_error(error);
  {
    // The database is opened while holding mib_lock; the block releases the lock before the rest
    // of the setup.
    MibLockGuard lock(mib_lock());
    if (mib_open_file(file("user.bin").c_str()) != MIB_OK) throw std::runtime_error("test database not loaded");
  }
  ::setenv("OIDSCOPE_HOME", path().c_str(), 1);
  // Globals are reset to default-constructed values so nothing from an earlier test carries over.
  ProgramEnv() = CProgramEnv{};
  ProgramEnv().SetProgramDir(path());
  SettingDoc() = CSNMPSettingDoc{};
  SettingDoc().SetDefaults();
  Workspace().agents.clear();
  Workspace().monitors.clear();
  PendingAgent().Set(CSNMPAgent{});
  DefaultAgents().Clear();
  // Every message is answered Ok without a dialog; the history still records its text for
  // messageTexts.
  MessageService::instance().setPresenter([](const OperatorMessage&) { return MessageAnswer::Ok; });
  MessageService::instance().clearHistory();
}

MonitorProgramDir::~MonitorProgramDir() {
  MessageService::instance().setPresenter({});
  MibLockGuard lock(mib_lock());
  mib_unload();
  ::unsetenv("OIDSCOPE_HOME");
}

// Ends with '/', the form passed to SetProgramDir and OIDSCOPE_HOME.
std::string MonitorProgramDir::path() const { return dir_.path().toStdString() + "/"; }

std::vector<std::string> MonitorProgramDir::messageTexts() const {
  std::vector<std::string> texts;
  for (const OperatorMessage& m : MessageService::instance().history()) texts.push_back(m.text);
  return texts;
}

// Each request goes to answer; the int argument is ignored.
TableAgent::TableAgent(int32_t version)
    : agent_([this](const ber::Message& request, int) { return answer(request); }, version) {}

void TableAgent::set(const std::string& oid, const ber::Value& value) {
  std::lock_guard lock(mutex_);
  values_[oid] = value;
}

void TableAgent::remove(const std::string& oid) {
  std::lock_guard lock(mutex_);
  values_.erase(oid);
}

// A silent agent or a non-Get PDU gets no reply. A missing identifier under v2c becomes
// NoSuchInstance for that binding only; otherwise the response is rebuilt from the request with
// errorStatus 2 (noSuchName) and a 1-based errorIndex, e.g. a missing second binding gives 2,
// dropping values already filled.
std::vector<ScriptedAgent::Reply> TableAgent::answer(const ber::Message& request) {
  if (silent_ || request.type != ber::PduType::Get) return {};
  std::lock_guard lock(mutex_);
  ber::Message response = ScriptedAgent::responseTo(request);
  for (size_t i = 0; i < response.bindings.size(); ++i) {
    auto found = values_.find(oidText(response.bindings[i].oid));
    if (found == values_.end() && request.version == ber::kVersion2c) {
      response.bindings[i].value = ber::Value::makeNull(ber::ValueType::NoSuchInstance);
      continue;
    }
    if (found == values_.end()) {
      // noSuchName, the bindings as asked.
      response = ScriptedAgent::responseTo(request);
      response.errorStatus = 2;
      response.errorIndex = static_cast<int32_t>(i + 1);
      break;
    }
    response.bindings[i].value = found->second;
  }
  return {ScriptedAgent::Reply{ScriptedAgent::encode(response), false}};
}

// Clicks the centre of the check indicator rectangle the view's style gives for that cell;
// ModelColumn maps the grid column to the model's.
void clickCheckBox(CMonitorGrid* grid, int column, int row) {
  QTableView* view = grid->view();
  const QModelIndex index = view->model()->index(row, CGridModel::ModelColumn(column));
  view->scrollTo(index);
  QStyleOptionViewItem option;
  option.initFrom(view->viewport());
  option.rect = view->visualRect(index);
  option.features |= QStyleOptionViewItem::HasCheckIndicator;
  option.state |= QStyle::State_Enabled;
  const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
}

void chooseDropDownEntry(CMonitorGrid* grid, int column, int row, const QString& text) {
  QTableView* view = grid->view();
  const QModelIndex index = view->model()->index(row, CGridModel::ModelColumn(column));
  view->scrollTo(index);
  // Each arrow key is a choice: the editor stores it and closes, so the
  // editor is opened again for every step.
  for (int step = 0; step < 16 && grid->CellText(column, row) != text; ++step) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
    QTest::keyClick(view, Qt::Key_F2);
    QComboBox* combo = nullptr;
    for (QComboBox* c : view->viewport()->findChildren<QComboBox*>(QStringLiteral("gridDropDown")))
      if (c->isVisible()) combo = c;
    if (!combo) return;
    const int target = combo->findText(text);
    if (target < 0) {
      QTest::keyClick(combo, Qt::Key_Escape);
      return;
    }
    QTest::keyClick(combo, target > combo->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
    // Runs pending deferred deletions so the closed editor is destroyed before the next pass.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The runner returns the action whose caption, without '&', matches and notes that it was offered;
// a negative row targets the centre of the column's header section.
bool chooseMenuItem(CMonitorGrid* grid, int column, int row, const QString& caption) {
  bool offered = false;
  grid->SetMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
    for (QAction* action : menu->actions()) {
      if (action->text().remove(QLatin1Char('&')) == caption) {
        offered = true;
        return action;
      }
    }
    return nullptr;
  });
  QTableView* view = grid->view();
  QWidget* target;
  QPoint at;
  if (row >= 0) {
    const QModelIndex index = view->model()->index(row, CGridModel::ModelColumn(column));
    view->scrollTo(index);
    target = view->viewport();
    at = view->visualRect(index).center();
  } else {
    QHeaderView* heading = view->horizontalHeader();
    target = heading->viewport();
    const int section = CGridModel::ModelColumn(column);
    at = QPoint(heading->sectionViewportPosition(section) + heading->sectionSize(section) / 2, heading->height() / 2);
  }
  QTest::mouseClick(target, Qt::RightButton, Qt::NoModifier, at);
  // After the right click an explicit context-menu event is sent at the same point, its global
  // position mapped from target.
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
  QApplication::sendEvent(target, &event);
  // The runner captures the local offered by reference, so it is removed before returning.
  grid->SetMenuRunner({});
  return offered;
}
