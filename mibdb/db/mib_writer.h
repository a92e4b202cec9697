// Writer of compiled MIB database files.
//
// Builds the file from an in-memory description (nodes with arcs and
// descriptors, definition records, modules, textual conventions): sibling
// chains in ascending arc order, the name index as a balanced binary search
// tree in strcmp order rooted at the root's first child, the textual-convention
// table sorted by name. Used by the MIB loader program and by tests.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "mibdb/db/mib.h"

struct MibWriterItem {
  int32_t value = 0;
  std::string name;
};

// A definition record as the writer takes it. Texts that are nullopt are
// stored as "none" (offset 0).
struct MibWriterRecord {
  uint32_t kind = MIB_KIND_OID_VALUE;
  std::string detail;                   // kinds 19 and 100
  std::vector<MibWriterItem> items;     // kinds 15 and 17
  uint32_t access = MIB_ACCESS_NOT_ACCESSIBLE;
  uint32_t status = MIB_STATUS_CURRENT;
  std::optional<std::string> description;
  std::optional<std::string> reference;
  std::optional<std::string> units;     // units, or display hint of a textual convention
  uint32_t module = 0;
};

// Where a database image goes, in pieces and in file order.
class MibImageSink {
 public:
  virtual ~MibImageSink() = default;
  // The image's whole size, told once before the first piece.
  virtual void reserve(size_t) {}
  virtual void append(const std::string& bytes) = 0;
};

class MibDatabaseWriter {
 public:
  using NodeId = int;

  // Starts with the root node (arc 0, descriptor rootName) and an empty
  // module table: modules are added with addModule. A node left without a
  // name is written as its parent's name, '#' and its arc ("snmp#0").
  explicit MibDatabaseWriter(std::string rootName = "");

  NodeId root() const { return 0; }
  // Adds a child of parent with the given arc; when parent already has a child
  // with that arc, that child is returned and renamed only if it had no name.
  NodeId addNode(NodeId parent, uint32_t arc, const std::string& name);
  // Adds the nodes of a numeric path below the root (e.g. {1,3,6,1}); the
  // last one gets `name`, intermediate nodes added on the way stay unnamed.
  NodeId addPath(const std::vector<uint32_t>& arcs, const std::string& name);
  NodeId findChild(NodeId parent, uint32_t arc) const;  // -1 when absent
  void setName(NodeId node, const std::string& name);
  // Nodes without a record of their own get a plain record (kind 101,
  // not-accessible, current, no texts, module 0).
  void setRecord(NodeId node, MibWriterRecord record);

  // Appends a module name; returns its index (0 for the first call).
  uint32_t addModule(const std::string& name);
  void addTextualConvention(const std::string& name, MibWriterRecord record);

  // The file image. Throws std::length_error when it would not fit the
  // format's 32-bit offsets.
  std::string serialize() const;
  // Writes the image to a temporary file beside path, then renames it over
  // path, so a failure leaves any previous file untouched. False with a
  // message in *error on failure.
  bool writeFile(const std::string& path, std::string* error = nullptr) const;

  size_t nodeCount() const { return nodes_.size(); }

 private:
  // Lays the image out, then hands it to sink piece by piece. Throws
  // std::length_error, before anything is handed on, when it would not fit.
  void writeImage(MibImageSink& sink) const;
  struct Node {
    std::string name;
    uint32_t arc = 0;
    NodeId parent = -1;
    std::vector<NodeId> children;  // kept sorted by arc
    std::optional<MibWriterRecord> record;
  };
  // A deque grows in blocks: no doubling's slack and no moment with the old
  // and the new array both held, which for a large database is megabytes.
  std::deque<Node> nodes_;
  std::vector<std::string> modules_;
  std::vector<std::pair<std::string, MibWriterRecord>> tcs_;
};
