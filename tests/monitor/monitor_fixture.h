// Shared pieces of the Graph page tests: a private program directory with
// the MIB-II fixture database plus a few graphable test objects, a recording
// message presenter, an agent that answers gets from a table the test
// changes between samples, and the operator's gestures on the variable list.
#pragma once

#include <QPoint>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/messages/message_service.h"
#include "support/scripted_agent.h"

class CMonitorGrid;
class QWidget;

// Identifiers of the objects the test database adds.
namespace testoid {
inline constexpr const char* kSnmpInPkts = ".1.3.6.1.2.1.11.1";          // Counter32, system's snmp group
inline constexpr const char* kTestCounter = ".1.3.6.1.4.1.99998.1.3";    // Counter32
inline constexpr const char* kTestInteger = ".1.3.6.1.4.1.99998.1.4";    // INTEGER
inline constexpr const char* kTestInteger32 = ".1.3.6.1.4.1.99998.1.5";  // Integer32
inline constexpr const char* kTestUnsigned = ".1.3.6.1.4.1.99998.1.6";   // UInteger32
inline constexpr const char* kTestGauge = ".1.3.6.1.4.1.99998.1.8";      // Gauge32: not graphable
inline constexpr const char* kTestCounter64 = ".1.3.6.1.4.1.99998.1.9";  // Counter64
}  // namespace testoid

class MonitorProgramDir {
 public:
  MonitorProgramDir();
  ~MonitorProgramDir();
  std::string path() const;  // with a final "/"
  std::string file(const std::string& name) const { return path() + name; }
  std::vector<std::string> messageTexts() const;

 private:
  QTemporaryDir dir_;
};

// Answers gets from a table of identifiers (dotted text with a leading dot)
// and values; an identifier not in the table gets noSuchName (version 1).
class TableAgent {
 public:
  // Reads requests of the message version given (ber::kAnyVersion: both);
  // a version-2c get of a missing identifier gets noSuchInstance.
  explicit TableAgent(int32_t version = ber::kVersion1);
  void set(const std::string& oid, const ber::Value& value);
  void setCounter(const std::string& oid, uint32_t value) { set(oid, ber::Value::makeUnsigned(ber::ValueType::Counter, value)); }
  void setGauge(const std::string& oid, uint32_t value) { set(oid, ber::Value::makeUnsigned(ber::ValueType::Gauge, value)); }
  void setInteger(const std::string& oid, int32_t value) { set(oid, ber::Value::makeInteger(value)); }
  void remove(const std::string& oid);
  // While silent the agent reads every request and answers none.
  void setSilent(bool silent) { silent_ = silent; }
  std::string address() const { return agent_.agentText(); }
  int requestsSeen() const { return agent_.requestsSeen(); }

 private:
  std::vector<ScriptedAgent::Reply> answer(const ber::Message& request);
  mutable std::mutex mutex_;
  std::map<std::string, ber::Value> values_;
  std::atomic<bool> silent_{false};
  ScriptedAgent agent_;
};

// The operator's gestures on the list.
void clickCheckBox(CMonitorGrid* grid, int column, int row);
// Opens the drop-down of the cell with F2 and moves to entry `text` with the
// arrow keys.
void chooseDropDownEntry(CMonitorGrid* grid, int column, int row, const QString& text);
// Right-clicks the cell (row >= 0) or the heading (row -1) and chooses the
// menu item with the caption; false when no such item was offered.
bool chooseMenuItem(CMonitorGrid* grid, int column, int row, const QString& caption);
