#include "mibdb/db/mib_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <stdexcept>

#include "mibdb/db/mib_format.h"

using namespace mibfmt;

namespace {

// Appends little-endian words and NUL-terminated texts to a byte image.
class Image {
 public:
  size_t size() const { return bytes_.size(); }
  void word(uint32_t v) {
    unsigned char b[4];
    put32(b, v);
    bytes_.append(reinterpret_cast<const char*>(b), 4);
  }
  void text(const std::string& s) {
    bytes_.append(s);
    bytes_.push_back('\0');
  }
  void patch(size_t at, uint32_t v) { put32(reinterpret_cast<unsigned char*>(bytes_.data() + at), v); }
  std::string& bytes() { return bytes_; }
  void clear() { bytes_.clear(); }

 private:
  std::string bytes_;
};

uint32_t checked32(size_t v) {
  if (v > 0xFFFFFFFEu) throw std::length_error("MIB database larger than 4 GB");
  return uint32_t(v);
}

// Encodes one definition record: the fixed part, then the detail (text or
// item list) and the texts, each designated by its offset in the record.
void encodeRecord(const MibWriterRecord& r, Image& out) {
  Image rec;
  for (uint32_t i = 0; i < kRecFixed / 4; ++i) rec.word(0);
  rec.patch(kRecKind, r.kind);
  rec.patch(kRecAccess, r.access);
  rec.patch(kRecStatus, r.status);
  rec.patch(kRecModule, r.module);
  if (r.kind == MIB_KIND_ENUM || r.kind == MIB_KIND_BITS) {
    size_t list = rec.size();
    rec.patch(kRecDetail, checked32(list));
    size_t names = kItemSize * (r.items.size() + 1);
    for (const MibWriterItem& item : r.items) {
      rec.word(uint32_t(item.value));
      rec.word(checked32(names));
      names += item.name.size() + 1;
    }
    rec.word(0);
    rec.word(0);
    for (const MibWriterItem& item : r.items) rec.text(item.name);
  } else if (!r.detail.empty()) {
    rec.patch(kRecDetail, checked32(rec.size()));
    rec.text(r.detail);
  }
  auto text = [&](uint32_t field, const std::optional<std::string>& t) {
    if (!t) return;
    rec.patch(field, checked32(rec.size()));
    rec.text(*t);
  };
  text(kRecDescription, r.description);
  text(kRecReference, r.reference);
  text(kRecUnits, r.units);
  rec.patch(kRecLength, checked32(rec.size()));
  out.bytes().append(rec.bytes());
}

// The bytes encodeRecord appends for r.
size_t encodedRecordSize(const MibWriterRecord& r) {
  Image scratch;
  encodeRecord(r, scratch);
  return scratch.size();
}

// The bytes encodeTable appends for names, with a record offset each or not.
template <typename Names>
size_t tableSize(const Names& names, bool withRecords) {
  size_t n = 4;
  for (const std::string& name : names) n += 4 + (withRecords ? 4 : 0) + name.size() + 1;
  return n;
}

// A table of names: offsets ended by a 0 word, then the entries. Each entry
// is an optional record offset followed by the name.
void encodeTable(const std::vector<std::pair<const std::string*, const uint32_t*>>& entries, Image& out) {
  size_t at = 4 * (entries.size() + 1);
  for (const auto& e : entries) {
    out.word(checked32(at));
    at += (e.second ? 4 : 0) + e.first->size() + 1;
  }
  out.word(0);
  for (const auto& e : entries) {
    if (e.second) out.word(*e.second);
    out.text(*e.first);
  }
}

}  // namespace

MibDatabaseWriter::MibDatabaseWriter(std::string rootName) {
  Node root;
  root.name = std::move(rootName);
  nodes_.push_back(std::move(root));
}

MibDatabaseWriter::NodeId MibDatabaseWriter::findChild(NodeId parent, uint32_t arc) const {
  const std::vector<NodeId>& kids = nodes_[size_t(parent)].children;
  auto it = std::lower_bound(kids.begin(), kids.end(), arc,
                             [this](NodeId id, uint32_t a) { return nodes_[size_t(id)].arc < a; });
  return it != kids.end() && nodes_[size_t(*it)].arc == arc ? *it : -1;
}

MibDatabaseWriter::NodeId MibDatabaseWriter::addNode(NodeId parent, uint32_t arc, const std::string& name) {
  NodeId existing = findChild(parent, arc);
  if (existing >= 0) {
    if (nodes_[size_t(existing)].name.empty()) nodes_[size_t(existing)].name = name;
    return existing;
  }
  NodeId id = NodeId(nodes_.size());
  Node node;
  node.name = name;
  node.arc = arc;
  node.parent = parent;
  nodes_.push_back(std::move(node));
  std::vector<NodeId>& kids = nodes_[size_t(parent)].children;
  auto it = std::lower_bound(kids.begin(), kids.end(), arc,
                             [this](NodeId k, uint32_t a) { return nodes_[size_t(k)].arc < a; });
  kids.insert(it, id);
  return id;
}

MibDatabaseWriter::NodeId MibDatabaseWriter::addPath(const std::vector<uint32_t>& arcs, const std::string& name) {
  NodeId n = root();
  for (size_t i = 0; i < arcs.size(); ++i) n = addNode(n, arcs[i], i + 1 == arcs.size() ? name : std::string());
  return n;
}

void MibDatabaseWriter::setName(NodeId node, const std::string& name) { nodes_[size_t(node)].name = name; }

void MibDatabaseWriter::setRecord(NodeId node, MibWriterRecord record) {
  nodes_[size_t(node)].record = std::move(record);
}

uint32_t MibDatabaseWriter::addModule(const std::string& name) {
  modules_.push_back(name);
  return uint32_t(modules_.size() - 1);
}

void MibDatabaseWriter::addTextualConvention(const std::string& name, MibWriterRecord record) {
  tcs_.emplace_back(name, std::move(record));
}

void MibDatabaseWriter::writeImage(MibImageSink& sink) const {
  // Nodes in depth-first order, so that a subtree lies together in the file.
  std::vector<NodeId> order;
  order.reserve(nodes_.size());
  std::vector<NodeId> stack{root()};
  while (!stack.empty()) {
    NodeId id = stack.back();
    stack.pop_back();
    order.push_back(id);
    const auto& kids = nodes_[size_t(id)].children;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
  // A node that no module names (the .0 below an enterprise that SMIv1 traps
  // hang from, a gap on the way to a deeper definition) is named after its
  // parent and its arc, "snmp#0": unique, since no descriptor holds a '#',
  // and readable in full names (.mib-2.snmp.snmp#0.coldStart). Parents come
  // before their children in `order`, so a parent's name is settled first.
  std::vector<std::string> nameOf(nodes_.size());
  for (NodeId id : order) {
    const Node& n = nodes_[size_t(id)];
    if (!n.name.empty() || n.parent < 0) {
      nameOf[size_t(id)] = n.name;
    } else {
      nameOf[size_t(id)] = nameOf[size_t(n.parent)] + "#" + std::to_string(n.arc);
    }
  }
  std::vector<uint32_t> offset(nodes_.size());
  size_t nodeArea = 0;
  for (NodeId id : order) {
    offset[size_t(id)] = checked32(nodeArea);
    nodeArea += kNodeFixed + nameOf[size_t(id)].size() + 1;
  }
  checked32(nodeArea);

  // Name index: rooted at the first top-level node, every other named node
  // below it in a balanced search tree on each side.
  std::vector<NodeId> left(nodes_.size(), -1), right(nodes_.size(), -1);
  const auto& top = nodes_[0].children;
  if (!top.empty()) {
    NodeId indexRoot = top.front();
    const std::string& rootName = nameOf[size_t(indexRoot)];
    std::vector<NodeId> lower, higher;
    for (NodeId id : order) {
      if (id == indexRoot || nameOf[size_t(id)].empty()) continue;
      (std::strcmp(nameOf[size_t(id)].c_str(), rootName.c_str()) < 0 ? lower : higher).push_back(id);
    }
    auto byName = [&nameOf](NodeId a, NodeId b) {
      return std::strcmp(nameOf[size_t(a)].c_str(), nameOf[size_t(b)].c_str()) < 0;
    };
    std::stable_sort(lower.begin(), lower.end(), byName);
    std::stable_sort(higher.begin(), higher.end(), byName);
    std::function<NodeId(const std::vector<NodeId>&, size_t, size_t)> balance =
        [&](const std::vector<NodeId>& v, size_t lo, size_t hi) -> NodeId {
      if (lo >= hi) return -1;
      size_t mid = lo + (hi - lo) / 2;
      NodeId id = v[mid];
      left[size_t(id)] = balance(v, lo, mid);
      right[size_t(id)] = balance(v, mid + 1, hi);
      return id;
    };
    left[size_t(indexRoot)] = balance(lower, 0, lower.size());
    right[size_t(indexRoot)] = balance(higher, 0, higher.size());
  }

  // Records: one shared plain record for every node without its own, then
  // the nodes' records, then those of the textual conventions. They are
  // sized first, so that the image is allocated once at its final size and
  // the records are encoded straight into it (a database's texts are most
  // of it; they are held once more, not twice or thrice).
  MibWriterRecord plain;
  size_t recordsSize = encodedRecordSize(plain);
  std::vector<uint32_t> recordOf(nodes_.size(), 0);
  for (NodeId id : order) {
    const Node& n = nodes_[size_t(id)];
    if (!n.record) continue;
    recordOf[size_t(id)] = checked32(recordsSize);
    recordsSize += encodedRecordSize(*n.record);
  }
  std::vector<size_t> tcOrder(tcs_.size());
  for (size_t i = 0; i < tcOrder.size(); ++i) tcOrder[i] = i;
  std::stable_sort(tcOrder.begin(), tcOrder.end(), [this](size_t a, size_t b) {
    return std::strcmp(tcs_[a].first.c_str(), tcs_[b].first.c_str()) < 0;
  });
  std::vector<uint32_t> tcRecord(tcs_.size());
  for (size_t i : tcOrder) {
    tcRecord[i] = checked32(recordsSize);
    recordsSize += encodedRecordSize(tcs_[i].second);
  }
  checked32(recordsSize);
  std::vector<std::string> tcNames;
  tcNames.reserve(tcs_.size());
  for (const auto& tc : tcs_) tcNames.push_back(tc.first);

  // Where each area starts, known before anything is written: the image
  // goes out in pieces, in file order, without being held whole.
  const size_t nodesAt = size_t(kHeaderSize) + kDirectoryUsed;
  const size_t modulesAt = nodesAt + nodeArea;
  const size_t tcsAt = modulesAt + tableSize(modules_, false);
  const size_t recordsAt = tcsAt + tableSize(tcNames, true);
  const size_t total = recordsAt + recordsSize;
  checked32(total);
  sink.reserve(total);

  // Pieces are collected in `out` and handed on whenever it has grown past a
  // block, so that at most about one block is held besides the sink's.
  constexpr size_t kPiece = 64 * 1024;
  Image out;
  size_t written = 0;
  auto handOn = [&](bool always) {
    if (!always && out.size() < kPiece) return;
    written += out.size();
    sink.append(out.bytes());
    out.clear();
  };
  out.bytes().append(kMagic, 8);
  out.word(kDirectoryUsed);
  out.word(kHeaderSize);
  size_t dir = out.size();
  for (uint32_t i = 0; i < kDirectoryUsed / 4; ++i) out.word(0);
  // The first words of the directory are free for the writer: node count,
  // record area size, format revision.
  out.patch(dir + 0, checked32(nodes_.size()));
  out.patch(dir + 4, checked32(recordsSize));
  out.patch(dir + 8, 1);
  out.patch(dir + kDirRecordBase, checked32(recordsAt));
  out.patch(dir + kDirNodeSize, checked32(modulesAt - nodesAt));
  out.patch(dir + kDirNodeOffset, checked32(nodesAt));
  out.patch(dir + kDirModuleSize, checked32(tcsAt - modulesAt));
  out.patch(dir + kDirModuleOffset, checked32(modulesAt));
  out.patch(dir + kDirTcSize, checked32(recordsAt - tcsAt));
  out.patch(dir + kDirTcOffset, checked32(tcsAt));
  if (out.size() != nodesAt) throw std::logic_error("MIB database header is not where it belongs");

  auto link = [&](NodeId id) { return id < 0 ? kNone : offset[size_t(id)]; };
  std::vector<NodeId> nextOf(nodes_.size(), -1);
  for (const Node& n : nodes_) {
    for (size_t i = 0; i + 1 < n.children.size(); ++i) nextOf[size_t(n.children[i])] = n.children[i + 1];
  }
  for (NodeId id : order) {
    const Node& n = nodes_[size_t(id)];
    out.word(link(nextOf[size_t(id)]));
    out.word(link(n.parent));
    out.word(link(n.children.empty() ? -1 : n.children.front()));
    out.word(link(left[size_t(id)]));
    out.word(link(right[size_t(id)]));
    out.word(recordOf[size_t(id)]);
    out.word(n.arc);
    out.text(nameOf[size_t(id)]);
    handOn(false);
  }

  std::vector<std::pair<const std::string*, const uint32_t*>> entries;
  for (const std::string& m : modules_) entries.push_back({&m, nullptr});
  encodeTable(entries, out);
  handOn(false);

  entries.clear();
  for (size_t i : tcOrder) entries.push_back({&tcs_[i].first, &tcRecord[i]});
  encodeTable(entries, out);
  handOn(false);

  encodeRecord(plain, out);
  for (NodeId id : order) {
    const Node& n = nodes_[size_t(id)];
    if (!n.record) continue;
    encodeRecord(*n.record, out);
    handOn(false);
  }
  for (size_t i : tcOrder) {
    encodeRecord(tcs_[i].second, out);
    handOn(false);
  }
  handOn(true);
  if (written != total) throw std::logic_error("MIB database areas changed size while written");
}

namespace {

class ImageStringSink : public MibImageSink {
 public:
  explicit ImageStringSink(std::string& s) : s_(s) {}
  void reserve(size_t total) override { s_.reserve(total); }
  void append(const std::string& bytes) override { s_.append(bytes); }

 private:
  std::string& s_;
};

// Writes to a file descriptor; the first failure is kept and what follows
// is dropped.
class ImageFileSink : public MibImageSink {
 public:
  explicit ImageFileSink(int fd) : fd_(fd) {}
  void append(const std::string& bytes) override {
    size_t done = 0;
    while (error_ == 0 && done < bytes.size()) {
      ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error_ = n < 0 ? errno : EIO;
        break;
      }
      done += size_t(n);
    }
  }
  int error() const { return error_; }

 private:
  int fd_;
  int error_ = 0;
};

}  // namespace

std::string MibDatabaseWriter::serialize() const {
  std::string image;
  ImageStringSink sink(image);
  writeImage(sink);
  return image;
}

bool MibDatabaseWriter::writeFile(const std::string& path, std::string* error) const {
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
  };
  std::string temp = path + ".XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return fail("cannot create " + temp);
  // Written as it is encoded: the image is never held whole.
  ImageFileSink sink(fd);
  try {
    writeImage(sink);
  } catch (const std::exception& e) {
    ::close(fd);
    ::unlink(temp.c_str());
    if (error) *error = e.what();
    return false;
  }
  if (sink.error() != 0) {
    ::close(fd);
    ::unlink(temp.c_str());
    errno = sink.error();
    return fail("cannot write " + temp);
  }
  bool flushed = ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
  int saved = errno;
  if (::close(fd) != 0 && flushed) {
    flushed = false;
    saved = errno;
  }
  if (!flushed) {
    ::unlink(temp.c_str());
    errno = saved;
    return fail("cannot write " + temp);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
    return fail("cannot replace " + path);
  }
  return true;
}
