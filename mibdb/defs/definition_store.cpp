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

// Reads a whole file of at most maxSize bytes; *missing when there is none.
bool readFile(const std::string& path, uint64_t maxSize, std::string* bytes, std::string* error,
              bool* missing = nullptr) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (missing) *missing = errno == ENOENT;
    *error = std::strerror(errno);
    return false;
  }
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0;
  if (ok && uint64_t(st.st_size) > maxSize) {
    *error = "larger than " + std::to_string(maxSize) + " bytes";
    ::close(fd);
    return false;
  }
  bytes->clear();
  char buffer[65536];
  while (ok) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = std::strerror(errno);
      ok = false;
    }
    if (n <= 0) break;
    bytes->append(buffer, size_t(n));
    if (bytes->size() > maxSize) {
      *error = "larger than " + std::to_string(maxSize) + " bytes";
      ok = false;
    }
  }
  ::close(fd);
  return ok;
}

void readCompanion(Store& s, const std::string& databasePath) {
  s.file.reset();
  s.moduleIndex.clear();
  s.report.clear();
  s.reported = false;
  if (databasePath.empty()) return;
  const std::string path = DefinitionFilePath(databasePath);
  std::string bytes, error;
  bool missing = false;
  if (!readFile(path, kDefinitionMaxFile, &bytes, &error, &missing)) {
    if (!missing) s.report = "The definitions file " + path + " cannot be read (" + error + ").";
    return;
  }
  auto file = std::make_unique<DefinitionFile>();
  if (!DecodeDefinitionFile(bytes, file.get(), &error)) {
    s.report = "The definitions file " + path + " is damaged (" + error + ").";
    return;
  }
  std::string database;
  if (!readFile(databasePath, UINT64_MAX, &database, &error) || database.size() != file->dbSize ||
      DefinitionHash(database) != file->dbHash) {
    s.report = "The definitions file " + path + " belongs to another build of " + databasePath + ".";
    return;
  }
  for (uint32_t i = 0; i < file->modules.size(); ++i) s.moduleIndex.emplace(file->modules[i].name, i);
  s.file = std::move(file);
}

// The store, current for the loaded database.
Store& current() {
  Store& s = store();
  const int code = mib_ensure_loaded();
  const char* loaded = mib_loaded_path();
  const std::string path = code == MIB_OK && loaded ? loaded : "";
  if (!s.read || s.loadCount != mib_load_count() || s.databasePath != path) {
    s.read = true;
    s.loadCount = mib_load_count();
    s.databasePath = path;
    readCompanion(s, path);
    if (!s.report.empty()) s.report += " The database is used without it.";
  }
  return s;
}

}  // namespace

void LoadDefinitionFile() {
  MibLockGuard guard(mib_lock());
  current();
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
