// The process-wide state of the loaded MIB database (internal to mibdb).
#pragma once

#include <cstdint>
#include <ctime>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "mibdb/db/mib.h"

struct MibDatabaseState {
  bool pathSet = false;          // mib_open_file named a path
  std::string path;              // the path named by mib_open_file
  bool loadedPathSet = false;
  std::string loadedPath;        // path of the file last opened by mib_load

  int fd = -1;                   // open database file, kept while loaded
  bool loaded = false;
  timespec changeTime{};         // st_ctim at load
  timespec modifyTime{};         // st_mtim at load

  // Change notification on the loaded file: while no event is queued, the
  // file's change time cannot have moved, so the currency check needs no
  // status read. Without a reliable watch every check reads the status.
  int notifyFd = -1;
  int watch = -1;
  bool watchReliable = false;
  uint32_t checksSinceLoad = 0;  // currency checks since the load, until the watch is armed

  // Questions (MibQuestion) open on the thread holding the lock, and whether
  // the outermost one has checked the database already.
  uint32_t questionDepth = 0;
  bool questionChecked = false;
  uint64_t fileSize = 0;         // size at load; records must lie inside it
  uint32_t recordBase = 0;

  // The node area is read in blocks as the resolution calls reach them, not
  // as a whole: a load costs the same for any size, and the calls convert
  // only the nodes they reach (lazy nodes, each link checked when it is
  // first followed). The whole tree is read, converted and checked only when
  // mib_root() hands it out. The file is read, never mapped: a file rewritten
  // in place (cp over it) makes a read come back short, where a mapping
  // would kill the process with SIGBUS.
  uint64_t rawOffset = 0;               // the node area's place in the file
  uint32_t rawSize = 0;
  std::vector<std::unique_ptr<unsigned char[]>> rawBlocks;  // kMibRawBlockSize bytes each, read on first use
  // A read found the file cut short, or changed since the load: the calls
  // fail as for a damaged file until the next load, which the first call
  // outside the current question makes.
  bool fileChanged = false;
  bool fullTree = false;                // nodes[] holds the whole converted tree
  struct LazyNode {
    MibNode node;                       // first: a MibNode* of a lazy node is its LazyNode*
    uint32_t at = 0;                    // offset in the node area
    uint32_t rawParent = 0;             // the links as written
    uint32_t rawNext = 0;
    uint32_t rawChild = 0;
    uint32_t rawLeft = 0;
    uint32_t rawRight = 0;
    uint8_t known = 0;                  // links already followed (bits of kLink*)
    std::string name;                   // the descriptor; node.name points into it
  };
  std::deque<LazyNode> lazyNodes;
  std::unordered_map<uint32_t, MibNode*> lazyAt;

  std::unique_ptr<unsigned char[]> nodeArea;  // the node area read whole once the whole tree is converted
  std::unique_ptr<MibNode[]> nodes;           // converted nodes; nodes[0] is the root
  uint32_t nodeCount = 0;
  MibNode* root = nullptr;
  MibNode* indexRoot = nullptr;  // name-index root: the root's first child
  MibNode* internet = nullptr;   // node 1.3.6.1, or none

  std::unique_ptr<unsigned char[]> moduleArea;
  std::vector<const char*> modules;
  std::unique_ptr<unsigned char[]> tcArea;
  struct Tc {
    uint32_t record;
    const char* name;
  };
  std::vector<Tc> tcs;

  uint64_t loadCount = 0;
};

MibDatabaseState& mibState();

// Size of the blocks in which the node area is read.
inline constexpr uint32_t kMibRawBlockSize = 16384;

// Whether the content of the loaded file is still the one of the load: the
// same size and modification time (a rewrite in place keeps the inode, not
// those). A file renamed over the path or removed leaves the loaded one as
// it was, still open and readable.
bool mibFileUnchanged(const MibDatabaseState& s);

// Reads exactly `size` bytes at `offset` of the database file; false on a
// failed or short read.
bool mibReadAt(int fd, uint64_t offset, void* into, size_t size);

// The links of a node of the loaded tree. The resolution code goes through
// these, never through the fields: before mib_root() converted the whole
// tree they convert (and check) the linked node on first use. A link that
// is damaged (outside the area, a node that is not where the link says, a
// sibling whose arc does not rise) reads as none.
MibNode* mibChild(const MibNode* n);
MibNode* mibNext(const MibNode* n);
MibNode* mibParent(const MibNode* n);
MibNode* mibLeft(const MibNode* n);
MibNode* mibRight(const MibNode* n);
// The root node of the node area, converted lazily; nullptr when damaged.
MibNode* mibLazyRoot();
// Converts the whole tree (mib_root()); false when the area is refused.
bool mibConvertWholeTree();

// The node of the loaded tree whose child chain holds `arc`, searching the
// chain from `first` for the first arc that is not lower (nullptr when all
// are lower).
inline MibNode* mibFindArc(MibNode* first, uint32_t arc) {
  MibNode* n = first;
  while (n && n->arc < arc) n = mibNext(n);
  return n;
}
