/*
 * Sets up a private program directory per test and puts it away afterwards. The constructor writes
 * the fixture database, points OIDSCOPE_HOME at the temporary folder, resets the process-wide
 * program state and installs a presenter that answers questions from a queue. The queue and its
 * mutex live at file level and are shared by every instance; answer() fills the queue and the
 * presenter drains it. The destructor unloads the database under the MIB lock and removes the
 * variable.
 */
#include "program_dir.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "workspace/shell_api/default_agent.h"
#include "workspace/shell_api/program_env.h"
#include "workspace/snmp_setting_doc.h"
#include "workspace/workspace_lists.h"
#include "mibdb/db/mib.h"
#include "snmp/request/agent_versions.h"
#include "support/mib_fixture.h"

namespace {

// Guards pendingAnswers; the presenter and answer() both take it.
std::mutex answersMutex;
std::deque<MessageAnswer> pendingAnswers;

MessageAnswer scriptedAnswer(const OperatorMessage& message) {
  // A box with only an OK button is answered at once and takes nothing from the queue.
  if (message.buttons == MessageButtons::Ok) return MessageAnswer::Ok;
  std::lock_guard lock(answersMutex);
  // Once the queued answers run out, every further question gets No.
  if (pendingAnswers.empty()) return MessageAnswer::No;
  const MessageAnswer next = pendingAnswers.front();
  pendingAnswers.pop_front();
  return next;
}

}  // namespace

TestProgramDir::TestProgramDir(const std::function<void(MibDatabaseWriter&)>& extend) {
  // QTemporaryDir reports failure through isValid, so a folder that could not be made stops the
  // test here.
  if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
  // The database is written before OIDSCOPE_HOME and the program directory are set, so the folder
  // already holds user.bin when they point at it.
  writeDatabase(extend);
  ::setenv("OIDSCOPE_HOME", path().c_str(), 1);
  // Each global goes back to a default-built value, so nothing a previous test left behind carries
  // over.
  ProgramEnv() = CProgramEnv{};
  ProgramEnv().SetProgramDir(DetermineProgramDir(""));
  SettingDoc() = CSNMPSettingDoc{};
  Workspace().agents.clear();
  Workspace().monitors.clear();
  PendingAgent().Set(CSNMPAgent{});
  DefaultAgents().Clear();
  // A fresh program has no agent versions yet, and version finding is off
  // until the main frame (or the test) reads them from this folder.
  CAgentVersions::Instance().Reset();
  MessageService::instance().setPresenter(scriptedAnswer);
  MessageService::instance().clearHistory();
  // Answers a previous test left unused are dropped.
  std::lock_guard lock(answersMutex);
  pendingAnswers.clear();
}

TestProgramDir::~TestProgramDir() {
  // The body runs before the QTemporaryDir member is destroyed, so the database is unloaded while
  // its folder still exists.
  MibLockGuard lock(mib_lock());
  mib_unload();
  ::unsetenv("OIDSCOPE_HOME");
}

// The final "/" lets file() append a bare name.
std::string TestProgramDir::path() const { return dir_.path().toStdString() + "/"; }

void TestProgramDir::writeDatabase(const std::function<void(MibDatabaseWriter&)>& extend) {
  MibDatabaseWriter writer;
  addMibFixture(writer);
  // extend runs after the fixture is in the writer, so it can find and extend fixture nodes.
  if (extend) extend(writer);
  std::string error;
  if (!writer.writeFile(file("user.bin"), &error)) throw std::runtime_error(error);
}

void TestProgramDir::loadDatabase() const {
  MibLockGuard lock(mib_lock());
  if (mib_open_file(file("user.bin").c_str()) != MIB_OK) throw std::runtime_error("fixture database not loaded");
}

void TestProgramDir::answer(std::vector<MessageAnswer> answers) {
  std::lock_guard lock(answersMutex);
  // Replaces, not appends to, any answers still waiting.
  pendingAnswers.assign(answers.begin(), answers.end());
}

std::vector<OperatorMessage> TestProgramDir::messages() const { return MessageService::instance().history(); }

std::vector<std::string> TestProgramDir::messageTexts() const {
  std::vector<std::string> texts;
  for (const OperatorMessage& m : messages()) texts.push_back(m.text);
  return texts;
}

void writeDatabaseWithoutModule1Nodes(const std::string& path) {
  MibDatabaseWriter w;
  w.addModule("SNMPv2-SMI");
  w.addModule("EMPTY-MIB");
  w.addModule("OTHER-MIB");
  MibWriterRecord plain;
  plain.kind = MIB_KIND_OID_VALUE;
  auto iso = w.addNode(w.root(), 1, "iso");
  auto org = w.addNode(iso, 3, "org");
  auto dod = w.addNode(org, 6, "dod");
  // Only dod gets a record, and it names module 2, so module 1 owns no node at all.
  plain.module = 2;
  w.setRecord(dod, plain);
  std::string error;
  if (!w.writeFile(path, &error)) throw std::runtime_error(error);
}
