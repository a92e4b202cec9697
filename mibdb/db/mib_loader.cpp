// Loading the database file: choice of the file, the areas read whole and
// converted in place, the currency check, and the table accessors.
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "mibdb/db/mib.h"
#include "mibdb/db/mib_format.h"
#include "mibdb/db/mib_node_area.h"
#include "mibdb/db/mib_question.h"
#include "mibdb/db/mib_state.h"

using namespace mibfmt;

bool mibReadAt(int fd, uint64_t offset, void* into, size_t size) {
  auto* p = static_cast<unsigned char*>(into);
  while (size > 0) {
    ssize_t got = ::pread(fd, p, size, off_t(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    offset += uint64_t(got);
    size -= size_t(got);
  }
  return true;
}

MibDatabaseState& mibState() {
  static MibDatabaseState state;
  return state;
}

std::recursive_mutex& mib_lock() {
  static std::recursive_mutex lock;
  return lock;
}

namespace {

// Reads one area named by the directory; the area must lie inside the file.
std::unique_ptr<unsigned char[]> readArea(int fd, uint64_t fileSize, uint32_t offset, uint32_t size) {
  if (uint64_t(offset) + size > fileSize) return nullptr;
  std::unique_ptr<unsigned char[]> area(new unsigned char[size ? size : 1]);
  if (size && !mibReadAt(fd, offset, area.get(), size)) return nullptr;
  return area;
}

// Converts a table of name offsets (ended by a 0 word) into references.
// `entryPrefix` is the number of bytes before the name in each entry.
bool convertTable(const unsigned char* area, uint32_t size, uint32_t entryPrefix,
                  std::vector<const unsigned char*>* entries) {
  for (uint64_t at = 0;; at += 4) {
    if (at + 4 > size) return false;  // no terminating 0
    uint32_t entry = get32(area + at);
    if (entry == 0) return true;
    if (!textFits(area, size, uint64_t(entry) + entryPrefix)) return false;
    entries->push_back(area + entry);
  }
}

bool sameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

bool mibFileUnchanged(const MibDatabaseState& s) {
  struct stat st;
  return s.fd >= 0 && ::fstat(s.fd, &st) == 0 && uint64_t(st.st_size) == s.fileSize &&
         sameTime(st.st_mtim, s.modifyTime);
}

namespace {

void closeFile(MibDatabaseState& s) {
  if (s.fd >= 0) ::close(s.fd);
  s.fd = -1;
  s.loaded = false;
}

int failLoad(MibDatabaseState& s, int code) {
  closeFile(s);
  mib_unload();
  return code;
}

// Events that accompany every change of a file's change time made through
// the file system: writes and truncation, attribute and link-count changes
// (this includes the file being renamed over or removed), renames.
constexpr uint32_t kChangeEvents = IN_MODIFY | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF;

// Currency checks after a load before the change watch is armed.
constexpr uint32_t kChecksBeforeWatch = 256;

void drainEvents(int notifyFd) {
  alignas(inotify_event) char buf[4096];
  while (::read(notifyFd, buf, sizeof buf) > 0) {
  }
}

// Watches the file just opened as `fd` under `path`. The watch is trusted
// only when the path still names the opened file after it was set.
void watchFile(MibDatabaseState& s, const std::string& path, const struct stat& opened) {
  s.watchReliable = false;
  if (s.notifyFd < 0) s.notifyFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (s.notifyFd < 0) return;
  drainEvents(s.notifyFd);
  // Watching the same file again keeps its watch (same descriptor); a watch
  // is removed only when another file takes its place, because removing one
  // waits for the kernel and would dominate the time of a reload.
  int watch = ::inotify_add_watch(s.notifyFd, path.c_str(), kChangeEvents);
  if (s.watch >= 0 && s.watch != watch) ::inotify_rm_watch(s.notifyFd, s.watch);
  s.watch = watch;
  struct stat named;
  s.watchReliable = s.watch >= 0 && ::stat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
                    named.st_ino == opened.st_ino;
}

bool choosePath(const MibDatabaseState& s, std::string* path) {
  if (s.pathSet) {
    *path = s.path;
    return true;
  }
  if (const char* v = std::getenv("SNMP_VARIABLES_FILE")) {
    *path = v;
    return true;
  }
  if (const char* home = std::getenv("NMS_HOME")) {
    *path = std::string(home) + "/etc/mib.bin";
    return true;
  }
  return false;
}

}  // namespace

int mib_open_file(const char* path) {
  MibDatabaseState& s = mibState();
  s.pathSet = path != nullptr;
  s.path = path ? path : "";
  return mib_load();
}

int mib_load() {
  MibDatabaseState& s = mibState();
  closeFile(s);
  mib_unload();
  s.loadedPathSet = false;
  s.loadedPath.clear();

  std::string path;
  if (!choosePath(s, &path)) {
    errno = ENOENT;
    return MIB_UNREADABLE;
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return MIB_UNREADABLE;
  s.fd = fd;
  s.loaded = true;
  s.loadedPath = path;
  s.loadedPathSet = true;

  unsigned char header[kHeaderSize];
  if (!mibReadAt(fd, 0, header, 8)) return failLoad(s, MIB_UNREADABLE);
  if (std::memcmp(header, kMagic, 8) != 0) {
    closeFile(s);
    return MIB_NOT_DATABASE;
  }
  // The change time is taken before the areas are read, so a change made
  // while loading shows at the next check. The change watch is armed later,
  // by the currency check (see mib_ensure_loaded).
  struct stat st;
  s.watchReliable = false;
  s.checksSinceLoad = 0;
  if (::fstat(fd, &st) != 0 || !mibReadAt(fd, 8, header + 8, 8)) return failLoad(s, MIB_UNREADABLE);
  uint64_t fileSize = uint64_t(st.st_size);
  s.changeTime = st.st_ctim;
  s.modifyTime = st.st_mtim;
  s.fileSize = fileSize;
  uint32_t dirLength = get32(header + 8);
  uint32_t dirOffset = get32(header + 12);
  if (dirLength < kDirectoryUsed || dirLength > kDirectoryMax) return failLoad(s, MIB_UNREADABLE);
  unsigned char dir[kDirectoryMax];
  if (uint64_t(dirOffset) + dirLength > fileSize || !mibReadAt(fd, dirOffset, dir, dirLength))
    return failLoad(s, MIB_UNREADABLE);

  // The node area is read in blocks as the calls reach its nodes: a load
  // costs the same for any size (see MibDatabaseState::rawBlocks).
  uint32_t nodeSize = get32(dir + kDirNodeSize);
  uint32_t nodeOffset = get32(dir + kDirNodeOffset);
  if (uint64_t(nodeOffset) + nodeSize > fileSize) return failLoad(s, MIB_UNREADABLE);
  s.rawOffset = nodeOffset;
  s.rawSize = nodeSize;
  s.rawBlocks.resize((uint64_t(nodeSize) + kMibRawBlockSize - 1) / kMibRawBlockSize);
  s.root = mibLazyRoot();
  if (!s.root) return failLoad(s, MIB_UNREADABLE);

  uint32_t moduleSize = get32(dir + kDirModuleSize);
  s.moduleArea = readArea(fd, fileSize, get32(dir + kDirModuleOffset), moduleSize);
  std::vector<const unsigned char*> entries;
  if (!s.moduleArea || !convertTable(s.moduleArea.get(), moduleSize, 0, &entries))
    return failLoad(s, MIB_UNREADABLE);
  s.modules.reserve(entries.size());
  for (const unsigned char* e : entries) s.modules.push_back(reinterpret_cast<const char*>(e));

  uint32_t tcSize = get32(dir + kDirTcSize);
  s.tcArea = readArea(fd, fileSize, get32(dir + kDirTcOffset), tcSize);
  entries.clear();
  if (!s.tcArea || !convertTable(s.tcArea.get(), tcSize, 4, &entries)) return failLoad(s, MIB_UNREADABLE);
  s.tcs.reserve(entries.size());
  for (const unsigned char* e : entries) s.tcs.push_back({get32(e), reinterpret_cast<const char*>(e + 4)});

  s.recordBase = get32(dir + kDirRecordBase);
  s.indexRoot = mibChild(s.root);
  MibNode* n = s.root;
  for (uint32_t arc : {1u, 3u, 6u, 1u}) {
    n = n ? mibFindArc(mibChild(n), arc) : nullptr;
    if (n && n->arc != arc) n = nullptr;
  }
  s.internet = n;
  if (s.fileChanged) return failLoad(s, MIB_UNREADABLE);  // changed while loading
  ++s.loadCount;
  return MIB_OK;
}

namespace {

int checkCurrency(MibDatabaseState& s) {
  if (!s.loaded || !s.root) return mib_load();
  if (s.watchReliable) {
    int queued = 0;
    if (::ioctl(s.notifyFd, FIONREAD, &queued) == 0 && queued == 0) return MIB_OK;
    drainEvents(s.notifyFd);
  }
  struct stat st;
  if (::fstat(s.fd, &st) != 0) return MIB_UNREADABLE;
  // A process that keeps asking arms the change watch, after which a check
  // costs one cheap system call instead of a status read. Short-lived
  // processes (the command-line tool) never arm it: tearing a watch down at
  // exit makes the kernel wait several milliseconds. The watch is set before
  // the status read below, so a change in between is seen either way.
  if (!s.watchReliable && ++s.checksSinceLoad == kChecksBeforeWatch) {
    watchFile(s, s.loadedPath, st);
    if (::fstat(s.fd, &st) != 0) return MIB_UNREADABLE;
  }
  if (sameTime(st.st_ctim, s.changeTime)) return MIB_OK;
  return mib_load();
}

}  // namespace

int mib_ensure_loaded() {
  MibDatabaseState& s = mibState();
  // A read found the file changed: the rest of the question fails with it
  // (what its first calls found must stay valid), the next call loads anew.
  if (s.fileChanged && s.loaded) {
    if (s.questionDepth > 0) return MIB_UNREADABLE;
    return mib_load();
  }
  // Within a question the database was found current by its first call;
  // only a load or unload made since (loaded flag, root) is looked at.
  if (s.questionChecked && s.loaded && s.root) return MIB_OK;
  const int code = checkCurrency(s);
  s.questionChecked = s.questionDepth > 0 && code == MIB_OK;
  return code;
}

MibQuestion::MibQuestion() : guard_(mib_lock()) { ++mibState().questionDepth; }

MibQuestion::~MibQuestion() {
  MibDatabaseState& s = mibState();
  if (--s.questionDepth == 0) s.questionChecked = false;
}

void mib_unload() {
  MibDatabaseState& s = mibState();
  s.rawBlocks.clear();
  s.rawOffset = 0;
  s.rawSize = 0;
  s.fileChanged = false;
  s.fullTree = false;
  s.lazyNodes.clear();
  s.lazyAt.clear();
  s.nodes.reset();
  s.nodeArea.reset();
  s.nodeCount = 0;
  s.moduleArea.reset();
  s.modules.clear();
  s.tcArea.reset();
  s.tcs.clear();
  s.root = nullptr;
  s.indexRoot = nullptr;
  s.internet = nullptr;
  s.loaded = false;
}

// The desktop program walks the nodes itself: the whole tree is converted
// and checked now. A damaged tree is refused as a load would refuse it.
const MibNode* mib_root() {
  MibDatabaseState& s = mibState();
  if (!s.root || s.fullTree) return s.root;
  if (!mibConvertWholeTree()) {
    failLoad(s, MIB_UNREADABLE);
    return nullptr;
  }
  return s.root;
}

const char* mib_module_name(int index) {
  const MibDatabaseState& s = mibState();
  if (index < 0 || size_t(index) >= s.modules.size()) return nullptr;
  return s.modules[size_t(index)];
}

int mib_module_count() { return int(mibState().modules.size()); }

const char* mib_tc_name(int index) {
  const MibDatabaseState& s = mibState();
  if (index < 0 || size_t(index) >= s.tcs.size()) return nullptr;
  return s.tcs[size_t(index)].name;
}

int mib_tc_count() { return int(mibState().tcs.size()); }

const char* mib_loaded_path() {
  const MibDatabaseState& s = mibState();
  return s.loadedPathSet ? s.loadedPath.c_str() : nullptr;
}

uint64_t mib_load_count() { return mibState().loadCount; }
