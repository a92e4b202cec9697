#include "mibdb/defs/definition_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "mibdb/db/mib.h"

namespace {

struct Store {
  bool read = false;
  uint64_t loadCount = 0;
  std::string databasePath;
  std::unique_ptr<DefinitionFile> file;
  std::unordered_map<std::string, uint32_t> moduleIndex;
  std::string report;
  bool reported = false;
};

Store& store() {
  static Store s;
  return s;
}

// Reads a whole file of at most maxSize bytes into a buffer sized once;
// *missing when there is none.
bool readFile(const std::string& path, uint64_t maxSize, std::string* bytes, std::string* error,
              bool* missing = nullptr) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (missing) *missing = errno == ENOENT;
    *error = std::strerror(errno);
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || uint64_t(st.st_size) > maxSize) {
    *error = uint64_t(st.st_size) > maxSize ? "larger than " + std::to_string(maxSize) + " bytes" : std::strerror(errno);
    ::close(fd);
    return false;
  }
  // The size read at the start bounds the buffer; a file that grows
  // meanwhile is read to that size and then found to differ by its hash.
  bytes->assign(size_t(st.st_size), '\0');
  size_t have = 0;
  bool ok = true;
  while (have < bytes->size()) {
    ssize_t n = ::read(fd, bytes->data() + have, bytes->size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = std::strerror(errno);
      ok = false;
    }
    if (n <= 0) break;
    have += size_t(n);
  }
  bytes->resize(have);
  ::close(fd);
  return ok;
}

// Whether the file at path has `size` bytes with that hash, read in blocks
// (the database is never held whole for it).
bool fileMatches(const std::string& path, uint64_t size, uint64_t hash) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && uint64_t(st.st_size) == size;
  uint64_t h = kDefinitionHashStart, seen = 0;
  char buffer[65536];
  while (ok) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    h = DefinitionHashMore(h, std::string_view(buffer, size_t(n)));
    seen += uint64_t(n);
  }
  ::close(fd);
  return ok && seen == size && h == hash;
}

// What reading the companion of one database gave: the file (null when
// there is none to use) and the trouble to hand out.
struct Companion {
  std::unique_ptr<DefinitionFile> file;
  std::unordered_map<std::string, uint32_t> moduleIndex;
  std::string report;
};

// Reads and checks the companion of the database at databasePath. Touches
// no shared state, so it runs without the library's lock.
Companion readCompanion(const std::string& databasePath) {
  Companion c;
  if (databasePath.empty()) return c;
  const std::string path = DefinitionFilePath(databasePath);
  std::string bytes, error;
  bool missing = false;
  if (!readFile(path, kDefinitionMaxFile, &bytes, &error, &missing)) {
    if (!missing) c.report = "The definitions file " + path + " cannot be read (" + error + ").";
    return c;
  }
  auto file = std::make_unique<DefinitionFile>();
  if (!DecodeDefinitionFile(bytes, file.get(), &error)) {
    c.report = "The definitions file " + path + " is damaged (" + error + ").";
    return c;
  }
  bytes = std::string();
  if (!fileMatches(databasePath, file->dbSize, file->dbHash)) {
    c.report = "The definitions file " + path + " belongs to another build of " + databasePath + ".";
    return c;
  }
  for (uint32_t i = 0; i < file->modules.size(); ++i) c.moduleIndex.emplace(file->modules[i].name, i);
  c.file = std::move(file);
  return c;
}

void installCompanion(Store& s, Companion c) {
  s.file = std::move(c.file);
  s.moduleIndex = std::move(c.moduleIndex);
  s.report = std::move(c.report);
  s.reported = false;
  if (!s.report.empty()) s.report += " The database is used without it.";
}

// The loaded database's path ("" when none is loaded); under the lock.
std::string loadedDatabasePath() {
  const int code = mib_ensure_loaded();
  const char* loaded = mib_loaded_path();
  return code == MIB_OK && loaded ? loaded : "";
}

// The store, current for the loaded database.
Store& current() {
  Store& s = store();
  const std::string path = loadedDatabasePath();
  if (!s.read || s.loadCount != mib_load_count() || s.databasePath != path) {
    s.read = true;
    s.loadCount = mib_load_count();
    s.databasePath = path;
    installCompanion(s, readCompanion(path));
  }
  return s;
}

}  // namespace

void LoadDefinitionFile() {
  MibLockGuard guard(mib_lock());
  current();
}

void PrepareDefinitionFile() {
  std::string path;
  uint64_t loadCount = 0;
  {
    MibLockGuard guard(mib_lock());
    Store& s = store();
    path = loadedDatabasePath();
    loadCount = mib_load_count();
    if (s.read && s.loadCount == loadCount && s.databasePath == path) return;
  }
  Companion c = readCompanion(path);
  MibLockGuard guard(mib_lock());
  Store& s = store();
  // Taken only while it is still the loaded database's and nobody read it meanwhile.
  if (loadedDatabasePath() != path || mib_load_count() != loadCount ||
      (s.read && s.loadCount == loadCount && s.databasePath == path))
    return;
  s.read = true;
  s.loadCount = loadCount;
  s.databasePath = path;
  installCompanion(s, std::move(c));
}

bool FindDefinition(const std::string& module, const std::string& name, DefinitionEntry* entry) {
  MibLockGuard guard(mib_lock());
  Store& s = current();
  if (!s.file) return false;
  auto m = s.moduleIndex.find(module);
  if (m == s.moduleIndex.end()) return false;
  const auto& entries = s.file->entries;
  auto it = std::lower_bound(entries.begin(), entries.end(), std::make_pair(m->second, &name),
                             [](const DefinitionEntry& e, const std::pair<uint32_t, const std::string*>& key) {
                               return e.module < key.first || (e.module == key.first && e.name < *key.second);
                             });
  if (it == entries.end() || it->module != m->second || it->name != name) return false;
  *entry = *it;
  return true;
}

bool FindDefinitionModule(const std::string& module, DefinitionModule* facts) {
  MibLockGuard guard(mib_lock());
  Store& s = current();
  if (!s.file) return false;
  auto m = s.moduleIndex.find(module);
  if (m == s.moduleIndex.end()) return false;
  *facts = s.file->modules[m->second];
  return true;
}

std::string TakeDefinitionFileReport() {
  MibLockGuard guard(mib_lock());
  Store& s = current();
  if (s.reported) return {};
  s.reported = true;
  return s.report;
}
