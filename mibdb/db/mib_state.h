// The process-wide state of the loaded MIB database (internal to mibdb).
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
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

  // Change notification on the loaded file: while no event is queued, the
  // file's change time cannot have moved, so the currency check needs no
  // status read. Without a reliable watch every check reads the status.
  int notifyFd = -1;
  int watch = -1;
  bool watchReliable = false;
  uint32_t checksSinceLoad = 0;  // currency checks since the load, until the watch is armed
  uint64_t fileSize = 0;         // size at load; records must lie inside it
  uint32_t recordBase = 0;

  std::unique_ptr<unsigned char[]> nodeArea;  // raw node area (descriptors point into it)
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

// Reads exactly `size` bytes at `offset` of the database file; false on a
// failed or short read.
bool mibReadAt(int fd, uint64_t offset, void* into, size_t size);

// The node of the loaded tree whose child chain holds `arc`, searching the
// chain from `first` for the first arc that is not lower (nullptr when all
// are lower).
inline MibNode* mibFindArc(MibNode* first, uint32_t arc) {
  MibNode* n = first;
  while (n && n->arc < arc) n = n->next;
  return n;
}
