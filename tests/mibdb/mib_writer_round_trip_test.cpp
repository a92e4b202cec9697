// The writer's files read back by the reader: random trees, records,
// conventions and modules, and the structure the format requires.
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "mib_test_support.h"

using namespace mibtest;

namespace {

// Builds random MIB databases with the writer while keeping a model of what each must read back
// as, writes them to disk, reopens them with the reader and compares tree, records, name index,
// descriptor lookups and the module and textual-convention tables against the model. buildRandom
// feeds the writer and the Model from one seeded generator, so a seed always yields the same
// database. A recursive check walks the reader's tree next to Model::nodes by path, expectRecord
// compares each record, and indexHeight checks the order and depth of the name index. Two smaller
// tests cover addNode merging nodes on the same arc and a failed write leaving the previous file
// in place.
struct ModelNode {
  std::string name;
  std::optional<MibWriterRecord> record;
  // Keyed by arc in a std::map, so iterating it gives ascending arcs, the order the reader's
  // sibling chain must follow; the value is the child's full path, the key into Model::nodes.
  std::map<uint32_t, std::vector<uint32_t>> children;  // arc -> path
};

// A random database together with what it must read back as.
struct Model {
  // The empty path is the root; std::map orders the vector keys lexicographically.
  std::map<std::vector<uint32_t>, ModelNode> nodes;  // by path from the root
  std::vector<std::string> modules;
  // A std::map sorted by name; the test expects mib_tc_name(i) to follow this order.
  std::map<std::string, MibWriterRecord> tcs;
};

// A stem out of 11, a number 0..49, sometimes "-x" and a third of the time the serial; without the
// serial names can repeat, e.g. "if7" drawn twice, and the descriptor check skips such names.
std::string randomName(std::mt19937& rng, int serial) {
  static const char* stems[] = {"if", "sys", "ip", "tcp", "udp", "snmp", "host", "ent", "a", "B", "zz"};
  std::string n = stems[rng() % 11];
  n += std::to_string(rng() % 50);
  if (rng() % 4 == 0) n += "-x";
  if (rng() % 3 == 0) n += std::to_string(serial);  // mostly unique, some duplicates
  return n;
}

// Items are only made for ENUM and BITS and detail only for SEQUENCE_OF and TC, matching
// expectRecord, which wants null items for every other kind; module is 0 when there are no
// modules.
MibWriterRecord randomRecord(std::mt19937& rng, uint32_t modules) {
  static const uint32_t kinds[] = {0, 2, 8, 12, 15, 17, 19, 100, 101, 102, 103};
  MibWriterRecord r;
  r.kind = kinds[rng() % 11];
  r.access = rng() % 5;
  r.status = rng() % 5;
  r.module = modules ? rng() % modules : 0;
  if (r.kind == MIB_KIND_ENUM || r.kind == MIB_KIND_BITS) {
    // n is drawn once in the initialiser; values are full 32-bit draws cast to int32_t, so
    // negatives occur.
    for (uint32_t i = 0, n = rng() % 5; i < n; ++i)
      r.items.push_back({int32_t(rng()), "item" + std::to_string(i)});
  } else if (r.kind == MIB_KIND_SEQUENCE_OF || r.kind == MIB_KIND_TC) {
    r.detail = "Detail" + std::to_string(rng() % 100);
  }
  // Lengths 0..299 include 0, so a present but empty description is written, which opt keeps apart
  // from an absent one.
  if (rng() % 2) r.description = std::string(rng() % 300, 'd');
  if (rng() % 3 == 0) r.reference = "RFC " + std::to_string(rng() % 5000);
  // Units can be present and empty.
  if (rng() % 3 == 0) r.units = rng() % 2 ? "seconds" : "";
  return r;
}

// Each node attaches to a parent picked uniformly from all nodes so far, root included. Arcs are a
// full 32-bit value a third of the time and otherwise 0..19, so collisions are common; a colliding
// arc skips that round, making count (1..400) an upper bound on nodes added.
Model buildRandom(uint32_t seed, MibDatabaseWriter& w) {
  std::mt19937 rng(seed);
  Model m;
  for (uint32_t i = 0, n = rng() % 4; i < n; ++i) m.modules.push_back("MODULE-" + std::to_string(i) + "-MIB");
  for (const auto& name : m.modules) w.addModule(name);
  // The root is in the model with no name and no record.
  m.nodes[{}] = ModelNode{};
  std::vector<std::pair<std::vector<uint32_t>, MibDatabaseWriter::NodeId>> all = {{{}, w.root()}};
  int count = 1 + int(rng() % 400);
  for (int i = 0; i < count; ++i) {
    auto [path, parent] = all[rng() % all.size()];
    uint32_t arc = rng() % 3 == 0 ? rng() : rng() % 20;
    if (m.nodes[path].children.count(arc)) continue;
    std::vector<uint32_t> child = path;
    child.push_back(arc);
    // One node in ten is written unnamed.
    std::string name = rng() % 10 == 0 ? "" : randomName(rng, i);
    MibDatabaseWriter::NodeId id = w.addNode(parent, arc, name);
    ModelNode node;
    node.name = name;
    // Two nodes in three get a record; the others must read back as a default MibWriterRecord.
    if (rng() % 3) {
      node.record = randomRecord(rng, uint32_t(m.modules.size()));
      w.setRecord(id, *node.record);
    }
    m.nodes[path].children[arc] = child;
    m.nodes[child] = node;
    all.push_back({child, id});
  }
  // Names come from 1000 values; emplace drops a repeated name, so the writer only sees the record
  // the model keeps.
  for (uint32_t i = 0, n = rng() % 12; i < n; ++i) {
    std::string name = "Tc" + std::to_string(rng() % 1000);
    MibWriterRecord r = randomRecord(rng, uint32_t(m.modules.size()));
    if (m.tcs.emplace(name, r).second) w.addTextualConvention(name, r);
  }
  return m;
}

// Both overloads map absent to "(none)", so a missing value compares equal whichever side it is
// on.
std::string opt(const std::optional<std::string>& s) { return s ? *s : "(none)"; }
std::string opt(const char* s) { return s ? s : "(none)"; }

// The items list ends at the first null name and must hold exactly the written items in order; a
// written empty detail must read back as null.
void expectRecord(const MibRecord* got, const std::optional<MibWriterRecord>& wrote) {
  MibWriterRecord want = wrote ? *wrote : MibWriterRecord{};  // the writer's plain record
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->kind, want.kind);
  EXPECT_EQ(got->access, want.access);
  EXPECT_EQ(got->status, want.status);
  EXPECT_EQ(got->module, want.module);
  EXPECT_EQ(opt(got->description), opt(want.description));
  EXPECT_EQ(opt(got->reference), opt(want.reference));
  EXPECT_EQ(opt(got->units), opt(want.units));
  if (want.kind == MIB_KIND_ENUM || want.kind == MIB_KIND_BITS) {
    ASSERT_NE(got->items, nullptr);
    size_t i = 0;
    for (; got->items[i].name; ++i) {
      ASSERT_LT(i, want.items.size());
      EXPECT_EQ(got->items[i].value, want.items[i].value);
      EXPECT_EQ(got->items[i].name, want.items[i].name);
    }
    EXPECT_EQ(i, want.items.size());
  } else {
    EXPECT_EQ(got->items, nullptr);
    EXPECT_EQ(opt(got->detail), want.detail.empty() ? "(none)" : want.detail);
  }
}

// Height of a subtree of the name index; also checks the search order.
int indexHeight(const MibNode* n, const char* low, const char* high, size_t* count) {
  // Returns the height and counts nodes; the bounds narrow on the way down, the left subtree
  // capped by the node's name and the right floored by it, so any name out of strcmp order fails.
  // Equality is allowed because names can repeat. A leaf gives 1 + max(0, 0) = 1.
  if (!n) return 0;
  ++*count;
  if (low) {
    EXPECT_GE(std::strcmp(n->name, low), 0) << n->name;
  }
  if (high) {
    EXPECT_LE(std::strcmp(n->name, high), 0) << n->name;
  }
  return 1 + std::max(indexHeight(n->left, low, n->name, count), indexHeight(n->right, n->name, high, count));
}

class MibWriterRoundTripTest : public MibTest {};

TEST_F(MibWriterRoundTripTest, RandomDatabasesReadBackAsWritten) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    MibDatabaseWriter w;
    Model m = buildRandom(seed, w);
    ASSERT_TRUE(w.writeFile(dir.file("random.bin")));
    ASSERT_EQ(mib_open_file(dir.file("random.bin").c_str()), MIB_OK);

    // The tree: the same nodes, sibling chains in ascending arc order,
    // parents and records as written.
    size_t seen = 0, named = 0;
    // Nodes written without a name carry their parent's name, '#' and their arc.
    std::function<void(const MibNode*, const std::vector<uint32_t>&, const std::string&)> check =
        [&](const MibNode* n, const std::vector<uint32_t>& path, const std::string& parentName) {
      ++seen;
      const ModelNode& want = m.nodes.at(path);
      // An unnamed node takes its parent's name as read, '#' and its arc, e.g. parent "if3" and
      // arc 7 give "if3#7", and an unnamed child of that at arc 2 gives "if3#7#2".
      std::string name = path.empty() ? "" : want.name.empty() ? parentName + "#" + std::to_string(path.back()) : want.name;
      EXPECT_EQ(n->name, name);
      if (*n->name) ++named;
      MibRecord* r = nullptr;
      // Every node, with or without a written record, must have a readable record.
      ASSERT_EQ(mib_read_record(n->record, &r), MIB_OK);
      expectRecord(r, want.record);
      mib_free_record(r);
      // The reader's sibling chain is walked alongside the model's ascending arcs; running out on
      // either side first fails.
      auto arcs = want.children.begin();
      for (const MibNode* c = n->child; c; c = c->next, ++arcs) {
        ASSERT_NE(arcs, want.children.end());
        EXPECT_EQ(c->arc, arcs->first);
        EXPECT_EQ(c->parent, n);
        check(c, arcs->second, name);
      }
      EXPECT_EQ(arcs, want.children.end());
    };
    check(mib_root(), {}, "");
    EXPECT_EQ(seen, m.nodes.size());

    // The name index: rooted at the first top-level node, in strcmp order,
    // holding every named node, balanced on each side.
    const MibNode* top = mib_root()->child;
    if (top) {
      size_t indexed = 0;
      // The top node is counted here only if it has a name, while named counts every node with a
      // non-empty name as read.
      int left = indexHeight(top->left, nullptr, top->name, &indexed);
      int right = indexHeight(top->right, top->name, nullptr, &indexed);
      EXPECT_EQ(indexed + (*top->name ? 1 : 0), named);
      // The least height of a binary tree of n nodes: n = 7 gives 3, n = 8 gives ceil(log2 9) = 4;
      // each side may exceed it by one.
      auto bound = [](size_t n) { return int(std::ceil(std::log2(double(n) + 1))); };
      EXPECT_LE(std::max(left, right), bound(named) + 1);
    }

    // Unique descriptors resolve to their identifiers, and back.
    std::map<std::string, int> uses;
    for (const auto& [path, node] : m.nodes) ++uses[node.name];
    for (const auto& [path, node] : m.nodes) {
      // Skips unnamed and repeated names and identifiers outside the range X.690 allows for the
      // first two arcs (first arc 0..2, second arc at most 39 under 0 and 1).
      if (node.name.empty() || uses[node.name] > 1 || path.size() < 2 || path[0] > 2 || (path[0] < 2 && path[1] > 39))
        continue;
      std::vector<uint32_t> ids = path;
      MibOid want = oidOf(ids);
      EXPECT_EQ(numeric(mib_name_to_oid(node.name.c_str())), numeric(&want)) << node.name;
      // With 1, mib_oid_to_name gives only the last node's name.
      EXPECT_EQ(std::string(mib_oid_to_name(&want, 1)), node.name);
    }

    // Tables.
    ASSERT_EQ(mib_module_count(), int(m.modules.size()));
    for (size_t i = 0; i < m.modules.size(); ++i) EXPECT_STREQ(mib_module_name(int(i)), m.modules[i].c_str());
    ASSERT_EQ(mib_tc_count(), int(m.tcs.size()));
    // TC indexes follow the model's name order.
    int i = 0;
    for (const auto& [name, record] : m.tcs) {
      EXPECT_STREQ(mib_tc_name(i++), name.c_str());
      MibRecord* r = nullptr;
      ASSERT_EQ(mib_tc_lookup(name.c_str(), &r), MIB_OK);
      expectRecord(r, record);
      mib_free_record(r);
    }
  }
}

// A second addNode on an arc returns the same node, fills an empty name but never replaces one;
// addPath creates the unnamed nodes 3 and 6 on the way, so nodeCount is 5: root, iso, 3, 6 and
// internet.
TEST_F(MibWriterRoundTripTest, AddNodeKeepsOneNodePerArc) {
  MibDatabaseWriter w("top");
  auto a = w.addNode(w.root(), 1, "");
  EXPECT_EQ(w.addNode(w.root(), 1, "iso"), a);  // named now
  EXPECT_EQ(w.addNode(w.root(), 1, "other"), a);  // keeps its name
  EXPECT_EQ(w.findChild(w.root(), 1), a);
  EXPECT_EQ(w.findChild(w.root(), 2), -1);
  auto internet = w.addPath({1, 3, 6, 1}, "internet");
  EXPECT_EQ(internet, w.findChild(w.findChild(w.findChild(a, 3), 6), 1));
  EXPECT_EQ(w.nodeCount(), 5u);
  ASSERT_TRUE(w.writeFile(dir.file("names.bin")));
  ASSERT_EQ(mib_open_file(dir.file("names.bin").c_str()), MIB_OK);
  EXPECT_STREQ(mib_root()->name, "top");
  EXPECT_STREQ(mib_root()->child->name, "iso");
  EXPECT_EQ(numeric(mib_name_to_oid("internet")), ".1.3.6.1");
  // The gap nodes on the way to internet are named after parent and arc, and
  // found by those names like any other.
  EXPECT_EQ(numeric(mib_name_to_oid("iso.3.6.1")), ".1.3.6.1");
  // Lookups accept the derived '#' names, and a path may mix them with names and a trailing
  // numeric arc.
  EXPECT_EQ(numeric(mib_name_to_oid("iso#3#6")), ".1.3.6");
  EXPECT_EQ(numeric(mib_name_to_oid("iso#3.iso#3#6.internet.4")), ".1.3.6.1.4");
  std::vector<uint32_t> ids = {1, 3, 6, 1, 2};
  MibOid oid = oidOf(ids);
  // With 0 the whole path is given with a leading dot; arc 2 below internet is not in the tree and
  // stays a number.
  EXPECT_STREQ(mib_oid_to_name(&oid, 0), ".iso.iso#3.iso#3#6.internet.2");
  // Cutting count to 2 names the second node on the path.
  oid.count = 2;
  EXPECT_STREQ(mib_oid_to_name(&oid, 1), "iso#3");
}

// A failed write leaves what was at the path, and no temporary file behind.
TEST_F(MibWriterRoundTripTest, FailedWriteLeavesThePreviousFile) {
  MibDatabaseWriter w;
  addMibFixture(w);
  std::string error;
  // Fails because the parent folders do not exist, and an error text must come with it.
  EXPECT_FALSE(w.writeFile(dir.file("missing/dir/db.bin"), &error));
  EXPECT_FALSE(error.empty());

  std::filesystem::create_directory(dir.file("taken"));
  writeBytes(dir.file("taken/keep"), "kept");
  // The target is an existing folder; its contents must stay.
  EXPECT_FALSE(w.writeFile(dir.file("taken"), &error));
  EXPECT_EQ(readBytes(dir.file("taken/keep")), "kept");
  size_t entries = 0;
  // The folder must hold only "taken", so no temporary file was left by either failed write.
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1u);  // only "taken"

  ASSERT_TRUE(w.writeFile(dir.file("db.bin")));
  // The file on disk matches the writer's in-memory serialisation byte for byte.
  EXPECT_EQ(readBytes(dir.file("db.bin")), w.serialize());
}

}  // namespace
