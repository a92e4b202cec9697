// A walk's row sink for tests: records every row with its rendered value;
// stops when told to (from any thread) or after a number of rows.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "browser/walk/walk_agent.h"
#include "snmp/render/snmp_value_text.h"

namespace browsertest {

struct Row {
  std::string oid;
  int type;
  std::string value;
};

class RecordingSink : public WalkRowSink {
 public:
  int AddWalkRow(const AsnObjectIdentifier& oid, const char* oidText, const AsnAny& value) override {
    if (stop) return 0;
    rows.push_back({oidText, value.asnType, FormatSnmpValue(oid, value)});
    added = static_cast<int>(rows.size());
    return stopAfterRows >= 0 && added >= stopAfterRows ? 0 : 1;
  }
  bool StopRequested() override {
    ++stopQuestions;
    return stop;
  }

  std::vector<Row> rows;
  std::atomic<int> added{0};
  std::atomic<bool> stop{false};
  std::atomic<int> stopQuestions{0};
  int stopAfterRows = -1;
};

}  // namespace browsertest
