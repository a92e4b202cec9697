/*
 * Builds the benchmarks' generated MIB database. The test fixture's nodes come first, then
 * enterprise subtrees under 1.3.6.1.4.1, each holding up to 20 tables of up to 30 columns, until
 * the writer holds the requested node count. Column records cycle through three kinds by column
 * number, and the result is written to generated.bin in the given directory.
 */
#include "interp/generated_mib.h"

#include <stdexcept>

#include "mibdb/db/mib_writer.h"
#include "support/mib_fixture.h"

namespace {

MibWriterRecord column(uint32_t i) {
  MibWriterRecord r;
  // The kind cycles with the column number: column 3 is a counter, 4 a DisplayString textual
  // convention and 5 an enumeration.
  r.kind = (i % 3 == 0) ? MIB_KIND_COUNTER32 : (i % 3 == 1) ? MIB_KIND_TC : MIB_KIND_ENUM;
  if (r.kind == MIB_KIND_TC) r.detail = "DisplayString";
  if (r.kind == MIB_KIND_ENUM) r.items = {{1, "up"}, {2, "down"}, {3, "testing"}};
  r.access = MIB_ACCESS_READ_ONLY;
  r.status = MIB_STATUS_CURRENT;
  r.module = 2;
  r.description =
      "The number of units that this column counts for the conceptual row\n"
      "it belongs to.  Discontinuities in the value of this counter can\n"
      "occur at re-initialization of the management system, and at other\n"
      "times as indicated by the value of the discontinuity time object.";
  // Only every fifth column carries units, for example columns 5, 10 and 15.
  if (i % 5 == 0) r.units = "octets";
  return r;
}

}  // namespace

std::string writeGeneratedMib(const std::string& dir, size_t nodes) {
  MibDatabaseWriter w;
  addMibFixture(w);
  // Resolves a node by walking the arcs one at a time from the root with findChild.
  auto node = [&](std::initializer_list<uint32_t> arcs) {
    MibDatabaseWriter::NodeId n = w.root();
    for (uint32_t a : arcs) n = w.findChild(n, a);
    return n;
  };
  auto enterprises = node({1, 3, 6, 1, 4, 1});
  // The limit is checked only at each loop head, so a company, table or entry node can be added
  // after it is reached. The total can therefore end slightly above nodes. Companies take arcs
  // 10001, 10002 and so on.
  for (uint32_t e = 1; w.nodeCount() < nodes; ++e) {
    std::string prefix = "gen" + std::to_string(e);
    auto company = w.addNode(enterprises, 10000 + e, prefix);
    for (uint32_t t = 1; t <= 20 && w.nodeCount() < nodes; ++t) {
      std::string table = prefix + "T" + std::to_string(t);
      auto tableNode = w.addNode(company, t, table + "Table");
      auto entry = w.addNode(tableNode, 1, table + "Entry");
      for (uint32_t c = 1; c <= 30 && w.nodeCount() < nodes; ++c)
        w.setRecord(w.addNode(entry, c, table + "Col" + std::to_string(c)), column(c));
    }
  }
  std::string path = dir + "/generated.bin";
  std::string error;
  // On failure, throws with the writer's error text.
  if (!w.writeFile(path, &error)) throw std::runtime_error("cannot write generated MIB: " + error);
  return path;
}
