// A private program directory for one test: a compiled MIB database written
// as "user.bin" (the MIB-II fixture unless the test builds its own),
// OIDSCOPE_HOME pointing at it, the process-wide state of the program back
// at its start values, and a message presenter that records every message
// and gives the answers the test asks for.
#pragma once

#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "mibdb/db/mib_writer.h"
#include "platform/messages/message_service.h"

class TestProgramDir {
 public:
  // Builds the database with `extend` applied to a writer that already holds
  // the fixture (nullptr: the fixture as it is).
  explicit TestProgramDir(const std::function<void(MibDatabaseWriter&)>& extend = nullptr);
  ~TestProgramDir();

  std::string path() const;  // with a final "/"
  std::string file(const std::string& name) const { return path() + name; }
  // (Re)writes "user.bin" from the fixture plus `extend`.
  void writeDatabase(const std::function<void(MibDatabaseWriter&)>& extend);
  // Loads "user.bin" as the current database.
  void loadDatabase() const;

  // Answers for the next questions, in order; an OK box is answered Ok and
  // any further question No.
  void answer(std::vector<MessageAnswer> answers);
  std::vector<std::string> messageTexts() const;
  std::vector<OperatorMessage> messages() const;

 private:
  QTemporaryDir dir_;
};

// A database in which module 1 defines no node (modules 0 and 2 only).
void writeDatabaseWithoutModule1Nodes(const std::string& path);
