/*
 * Reads and writes the identifier index, and uses it to name variables whose objects the loaded
 * database lacks. load turns the file into entries_ plus two maps, from descriptor and from
 * identifier, to positions in it; writeIndexOfLoadedDatabase produces that file from the loaded
 * tree. indexOfLoadedDatabase caches one parsed index in function-static state, so callers hold
 * mib_lock() while using it. missingObjectOf compares the index's deepest node with how far the
 * database resolves an identifier, and moduleOfMissingText and modulesOfMissingTexts parse the
 * texts it yields back into module names.
 */
#include "mibdb/index/module_index.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "mibdb/db/mib.h"

namespace mibindex {

namespace {

// Accepts only digits with single dots between arcs: "1.3.6" gives {1,3,6}, while "", "1..3",
// "1.3." and ".1.3" fail, as does any arc above UINT32_MAX or more than kMibMaxSubIds arcs.
bool parseOid(std::string_view text, std::vector<uint32_t>* out) {
  out->clear();
  uint64_t value = 0;
  bool digit = false;
  for (char c : text) {
    if (c == '.') {
      if (!digit) return false;
      out->push_back(static_cast<uint32_t>(value));
      value = 0;
      digit = false;
    } else if (c >= '0' && c <= '9') {
      value = value * 10 + static_cast<uint64_t>(c - '0');
      if (value > UINT32_MAX) return false;
      digit = true;
    } else {
      return false;
    }
  }
  if (!digit) return false;
  out->push_back(static_cast<uint32_t>(value));
  return out->size() <= kMibMaxSubIds;
}

}  // namespace

bool ModuleIndex::load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot open '" + path + "'";
    return false;
  }
  entries_.clear();
  byName_.clear();
  byOid_.clear();
  std::string line;
  if (!std::getline(in, line) || line != kIndexHeader) {
    *error = "'" + path + "' is not a MIB index";
    return false;
  }
  size_t number = 1;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty()) continue;
    size_t a = line.find('\t');
    size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
    Entry e;
    // A line needs two tabs, a valid identifier, a nonempty descriptor and a nonempty module; a
    // third tab stays part of the module.
    if (b == std::string::npos || !parseOid(std::string_view(line).substr(0, a), &e.oid) || b == a + 1 ||
        b + 1 >= line.size()) {
      *error = path + ":" + std::to_string(number) + ": not an index line";
      return false;
    }
    e.name = line.substr(a + 1, b - a - 1);
    e.module = line.substr(b + 1);
    // Both maps keep the first entry for a repeated key, which is the first in tree order; they
    // store positions because entries_ may reallocate while it grows.
    byName_.try_emplace(e.name, entries_.size());
    byOid_.emplace(e.oid, entries_.size());
    entries_.push_back(std::move(e));
  }
  return true;
}

const Entry* ModuleIndex::findName(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : &entries_[it->second];
}

// Drops arcs from the end until a stored identifier matches: for 1.3.6.1.2.1.25.1.1.0, with
// hrSystemUptime at 1.3.6.1.2.1.25.1.1, one arc goes and that entry is returned. A count of 0
// gives nullptr.
const Entry* ModuleIndex::findOid(const uint32_t* ids, size_t count) const {
  std::vector<uint32_t> key(ids, ids + count);
  while (!key.empty()) {
    auto it = byOid_.find(key);
    if (it != byOid_.end()) return &entries_[it->second];
    key.pop_back();
  }
  return nullptr;
}

bool ModuleIndex::holdsBelow(const uint32_t* ids, size_t count) const {
  const std::vector<uint32_t> key(ids, ids + count);
  // The identifiers below come right after it in identifier order.
  const auto it = byOid_.upper_bound(key);
  // Vectors compare arc by arc, so a longer key that starts with key sorts right after it and
  // before any other larger key, and one check suffices: for {1,3}, a next key {1,3,6} qualifies
  // while {1,4} does not.
  return it != byOid_.end() && it->first.size() > count && std::equal(key.begin(), key.end(), it->first.begin());
}

std::string indexPathFor(const std::string& databasePath) {
  size_t slash = databasePath.rfind('/');
  // Keeps everything up to the last slash: "/data/all.db" gives "/data/mibindex.txt", and a bare
  // file name gives just the index file name.
  return (slash == std::string::npos ? std::string() : databasePath.substr(0, slash + 1)) + kIndexFileName;
}

bool writeIndexOfLoadedDatabase(const std::string& path, std::string* error) {
  if (mib_ensure_loaded() != MIB_OK || !mib_root()) {
    *error = "no database is loaded";
    return false;
  }
  std::string text = std::string(kIndexHeader) + "\n";
  struct Level {
    const MibNode* node;
    size_t depth;
  };
  std::vector<uint32_t> arcs;
  // The root stands above the top-level nodes and is no arc of theirs.
  std::vector<Level> stack;
  if (mib_root()->child) stack.push_back({mib_root()->child, 0});
  while (!stack.empty()) {
    Level l = stack.back();
    stack.pop_back();
    // The sibling is pushed before the child is, so the child pops first and lines come out in
    // tree order.
    if (l.node->next) stack.push_back({l.node->next, l.depth});
    arcs.resize(l.depth);
    arcs.push_back(l.node->arc);
    MibRecord* r = nullptr;
    if (l.node->record != 0 && *l.node->name && mib_read_record(l.node->record, &r) == MIB_OK && r->module != 0) {
      std::string dotted;
      for (uint32_t a : arcs) dotted += (dotted.empty() ? "" : ".") + std::to_string(a);
      const char* module = mib_module_name(static_cast<int>(r->module));
      text += dotted + "\t" + l.node->name + "\t" + (module ? module : "") + "\n";
    }
    if (r) mib_free_record(r);
    // A child is visited only while its identifier stays within kMibMaxSubIds arcs, the limit
    // parseOid applies when the file is loaded back.
    if (l.node->child && arcs.size() < kMibMaxSubIds) stack.push_back({l.node->child, arcs.size()});
  }
  // The text goes to a temporary file that is renamed over the index, so readers never see a
  // partly written index; any failure removes the temporary file.
  std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    *error = "cannot create '" + tmp + "'";
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    *error = "cannot write '" + path + "'";
    return false;
  }
  return true;
}

const ModuleIndex* indexOfLoadedDatabase() {
  static std::unique_ptr<ModuleIndex> cached;
  static std::string cachedPath;
  static struct timespec cachedTime {};
  static off_t cachedSize = -1;
  const char* db = mib_loaded_path();
  if (!db || !*db) return nullptr;
  std::string path = indexPathFor(db);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    cached.reset();
    cachedPath.clear();
    return nullptr;
  }
  // A hit needs a loaded index and the same path, size and nanosecond modification time; otherwise
  // the file is read again.
  if (cached && path == cachedPath && st.st_size == cachedSize && st.st_mtim.tv_sec == cachedTime.tv_sec &&
      st.st_mtim.tv_nsec == cachedTime.tv_nsec)
    return cached.get();
  auto fresh = std::make_unique<ModuleIndex>();
  std::string error;
  if (!fresh->load(path, &error)) fresh.reset();
  cached = std::move(fresh);
  cachedPath = path;
  cachedTime = st.st_mtim;
  cachedSize = st.st_size;
  return cached.get();
}

namespace {
constexpr std::string_view kMissingTail = ", not in this database)";
}  // namespace

std::string describeMissing(const Entry& e) { return e.name + " (" + e.module + std::string(kMissingTail); }

std::string MissingObject::text() const { return name + " (" + module + std::string(kMissingTail); }

MissingObject missingObjectOf(const uint32_t* ids, size_t count) {
  MissingObject missing;
  if (!ids || count == 0 || count > kMibMaxSubIds) return missing;
  MibLockGuard lock(mib_lock());
  const ModuleIndex* index = indexOfLoadedDatabase();
  if (!index) return missing;
  const Entry* e = index->findOid(ids, count);
  if (!e) return missing;
  MibOid oid{static_cast<uint32_t>(count), const_cast<uint32_t*>(ids)};
  MibOid matched{};
  // Not found at all leaves matched empty: nothing of the way is known.
  (void)mib_lookup_record(&oid, nullptr, &matched);
  const uint32_t matchedCount = matched.count;
  delete[] matched.ids;
  // Only a node deeper than the database's match counts: with hrSystemUptime at nine arcs and the
  // database resolving six, 1.3.6.1.2.1.25.1.1.0 becomes "hrSystemUptime.0"; a match of nine or
  // more arcs means the database knows the object.
  if (e->oid.size() <= matchedCount) return missing;
  missing.name = e->name;
  for (size_t i = e->oid.size(); i < count; ++i) missing.name += "." + std::to_string(ids[i]);
  missing.module = e->module;
  return missing;
}

MissingObject missingObjectOfText(const std::string& oidText) {
  std::vector<uint32_t> ids;
  if (!parseOid(oidText.empty() || oidText[0] != '.' ? oidText : std::string_view(oidText).substr(1), &ids)) return {};
  return missingObjectOf(ids.data(), ids.size());
}

std::vector<std::string> modulesOfMissingTexts(std::string_view text) {
  std::vector<std::string> modules;
  for (size_t tail = text.find(kMissingTail); tail != std::string_view::npos; tail = text.find(kMissingTail, tail + 1)) {
    // The module is taken between the nearest " (" before each tail and the tail, skipped when
    // empty or holding "(", ")", "," or a space, and kept once in order of first appearance.
    const size_t open = text.rfind(" (", tail);
    if (open == std::string_view::npos) continue;
    std::string module(text.substr(open + 2, tail - open - 2));
    if (module.empty() || module.find_first_of("(), ") != std::string::npos) continue;
    if (std::find(modules.begin(), modules.end(), module) == modules.end()) modules.push_back(std::move(module));
  }
  return modules;
}

std::string moduleOfMissingText(std::string_view text) {
  // The text must end with the tail and hold more than it; the module is whatever follows the last
  // " (" before the tail.
  if (text.size() <= kMissingTail.size() || text.substr(text.size() - kMissingTail.size()) != kMissingTail) return {};
  text.remove_suffix(kMissingTail.size());
  const size_t open = text.rfind(" (");
  if (open == std::string_view::npos) return {};
  return std::string(text.substr(open + 2));
}

}  // namespace mibindex
