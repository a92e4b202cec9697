// The rows a walk builds keep their texts however they are read: the walk
// thread's builder, which keeps each object's facts for its next instances,
// gives every row of a whole agent (the snmpd fixture, over the installed
// user.bin with its definitions file and the MIB folder's index) the texts
// that the database's functions give the row by itself.
#include <QString>
#include <cstdio>
#include <optional>
#include <utility>

#include "browser/info/mib_info_pane.h"
#include "browser/tree/my_tree_view.h"
#include "browser/walk/walk_agent.h"
#include "browser/walk/walk_missing.h"
#include "browser/walk/walk_names.h"
#include "browser/walk/walk_row_builder.h"
#include "snmp/render/agent_text.h"
#include "snmp/render/readable_text.h"
#include "support/snmpd_fixture.h"
#include "walk_page_fixture.h"

namespace {

// Builds each row both ways and counts the kinds of rows seen.
class ComparingSink : public WalkRowSink {
 public:
  int AddWalkRow(const AsnObjectIdentifier& oid, const char* oidText, const AsnAny& value) override {
    // Batches of several sizes, as answers of one row and of many come.
    if (!batch_ || ++inBatch_ > 1 + rows % 7) {
      batch_.reset();
      batch_.emplace(builder_);
      inBatch_ = 0;
    }
    const WalkRow built = builder_.Build(oid, QString::fromLatin1(oidText), value);
    const WalkNameFacts names = LookUpWalkNames(oid.ids, oid.idLength);
    ReadableNames decoded;
    const bool instanceDecoded = ReadableInstanceNames(oid.ids, oid.idLength, &decoded);
    const ReadableValue shown = ReadableSnmpValue(oid, value);
    const std::string missing = MissingObjectText(oid.ids, oid.idLength);
    const std::string where = std::string(oidText) + ": ";
    EXPECT_EQ(built.oidText.toStdString(), oidText);
    EXPECT_EQ(built.type, value.asnType) << where;
    EXPECT_EQ(built.fullName.toStdString(), instanceDecoded ? decoded.fullName : names.fullName) << where;
    EXPECT_EQ(built.shortName.toStdString(), instanceDecoded ? decoded.shortName : names.shortName) << where;
    EXPECT_EQ(built.decodedInstance, instanceDecoded) << where;
    EXPECT_EQ(built.access.toStdString(), names.access) << where;
    EXPECT_EQ(built.value, AgentTextToQString(shown.text)) << where;
    EXPECT_EQ(built.valueUtf8, IsValidUtf8(shown.text)) << where;
    EXPECT_EQ(built.valueTip.toStdString(), shown.tip) << where;
    EXPECT_EQ(built.missingName.toStdString(), missing) << where;
    ++rows;
    decodedRows += instanceDecoded;
    namedValues += !shown.tip.empty();
    labelled += value.asnType == ASN_INTEGER && shown.text.find(" (") != std::string::npos;
    missingRows += !missing.empty();
    return 1;
  }
  bool StopRequested() override { return false; }

  int rows = 0;
  int decodedRows = 0;  // names with an instance decoded by INDEX
  int namedValues = 0;  // identifier values shown by name
  int labelled = 0;     // enumerations shown by label
  int missingRows = 0;  // variables the database lacks, named from the index

 private:
  WalkRowBuilder builder_;
  std::optional<WalkRowBuilder::Batch> batch_;
  int inBatch_ = 0;
};

TEST_F(WalkPageTest, BuiltRowsOfAWholeAgentReadAsEachRowByItself) {
  testsupport::SnmpdFixture& agent = testsupport::SnmpdFixture::shared();
  ASSERT_TRUE(agent.running()) << agent.error();
  // user.bin names every variable of the agent; windows.bin (the host
  // resources set) leaves most of them to the MIB folder's index.
  ComparingSink everyday;
  ComparingSink hostOnly;
  for (auto [file, sink] : {std::pair{"user.bin", &everyday}, std::pair{"windows.bin", &hostOnly}}) {
    SCOPED_TRACE(file);
    if (!useInstalledDatabase(file)) GTEST_SKIP() << "no installed " << file << " (prepare the program directory)";
    useAgent(agent.port());
    CSNMPObject record;
    record.m_strOid = ".1.3";
    record.m_strAgent = "127.0.0.1";
    record.m_strReadCommunity = agent.readCommunity();
    ASSERT_EQ(WalkAgent(record, *sink), WALK_RESULT_OK);
    std::printf("%s: rows %d, decoded %d, named values %d, labelled %d, missing %d\n", file, sink->rows,
                sink->decodedRows, sink->namedValues, sink->labelled, sink->missingRows);
    EXPECT_GT(sink->rows, 1000);
  }
  EXPECT_GT(everyday.decodedRows, 0);
  EXPECT_GT(everyday.namedValues, 0);
  EXPECT_GT(everyday.labelled, 0);
  EXPECT_GT(hostOnly.missingRows, 0);
}

}  // namespace
