// Fuzz target: a database file of arbitrary bytes goes through the loader,
// and when it loads, every record, convention, module and resolution path
// is exercised over the whole tree.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mibdb/db/mib.h"

namespace {

// Built once, on first call. The process id keeps parallel fuzzing processes off each other's
// file. TMPDIR is used only when it is set and not empty, otherwise /tmp.
const std::string& scratchPath() {
  static const std::string path = [] {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/oidscope-mib-fuzz-" + std::to_string(::getpid()) + ".bin";
  }();
  return path;
}

// O_TRUNC replaces the previous input. An empty input skips write and leaves an empty file. A
// short write counts as failure, and the caller then skips the input.
bool writeScratch(const uint8_t* data, size_t size) {
  int fd = ::open(scratchPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = size == 0 || ::write(fd, data, size) == ssize_t(size);
  ::close(fd);
  return ok;
}

// strlen reads each byte up to the NUL, so a text with no terminator inside its memory shows up as
// an out-of-bounds read under the sanitizer. A null text counts as 0.
size_t touchText(const char* t) { return t ? std::strlen(t) : 0; }

// Reads every text and every item up to the entry with a null name, then frees the record. The low
// bit of value is added only so the value is read.
size_t touchRecord(MibRecord* r) {
  if (!r) return 0;
  size_t n = touchText(r->detail) + touchText(r->description) + touchText(r->reference) + touchText(r->units);
  if (r->items)
    for (const MibEnumItem* i = r->items; i->name; ++i) n += touchText(i->name) + size_t(i->value & 1);
  mib_free_record(r);
  return n;
}

// Before mib_root() the resolution calls convert only the nodes they reach,
// following each link as it stands in the file.
size_t exerciseLinks() {
  size_t sink = 0;
  // A mix of short, full, numeric and unknown names, so each resolution path runs on the damaged
  // input.
  for (const char* text : {"sysDescr.0", ".iso.org.dod.internet.mgmt.mib-2.system.sysDescr.0", "_2.1.1.1.0",
                           "ifIndex.3", "zzz.1", "a", "1.3.6.1.2.1.1.1.0"}) {
    const MibOid* oid = mib_name_to_oid(text);
    if (!oid) continue;
    std::vector<uint32_t> ids(oid->ids, oid->ids + oid->count);
    MibOid copy{uint32_t(ids.size()), ids.data()};
    sink += touchText(mib_oid_to_name(&copy, 0));
    if (MibChild* kids = mib_children(&copy)) {
      for (const MibChild* k = kids; k->name; ++k) sink += touchText(k->name);
      mib_free_children(kids);
    }
  }
  const MibOid* next = mib_next_oid(nullptr);
  std::vector<uint32_t> ids;
  // Capped at 2000 steps, so links that loop cannot keep a fuzz input running.
  for (int steps = 0; next && steps < 2000; ++steps) {
    ids.assign(next->ids, next->ids + next->count);
    MibOid copy{uint32_t(ids.size()), ids.data()};
    sink += touchText(mib_oid_to_name(&copy, 1));
    next = mib_next_oid(&copy);
  }
  return sink;
}

size_t exercise() {
  // Runs before anything calls mib_root(), so the on-demand conversion meets the input before the
  // whole tree is converted.
  size_t sink = exerciseLinks();
  // Goes from -1 to the count inclusive, so one index past each end is asked for as well.
  for (int i = -1; i <= mib_module_count(); ++i) sink += touchText(mib_module_name(i));
  for (int i = -1; i <= mib_tc_count(); ++i) {
    const char* name = mib_tc_name(i);
    MibRecord* r = nullptr;
    if (name && mib_tc_lookup(name, &r) == MIB_OK) sink += touchRecord(r);
  }
  // Every node: its record, its name resolved and its identifier named.
  std::vector<const MibNode*> stack;
  // Depth-first over next and child links, capped at 20000 visits.
  if (mib_root()) stack.push_back(mib_root());
  size_t visited = 0;
  while (!stack.empty() && visited < 20000) {
    const MibNode* n = stack.back();
    stack.pop_back();
    ++visited;
    MibRecord* r = nullptr;
    if (mib_read_record(n->record, &r) == MIB_OK) sink += touchRecord(r);
    if (n->next) stack.push_back(n->next);
    if (n->child) stack.push_back(n->child);
    // Appends ".1" to each node name, so name resolution with an instance arc is tried for every
    // node.
    std::string text = std::string(n->name) + ".1";
    if (const MibOid* oid = mib_name_to_oid(text.c_str())) {
      std::vector<uint32_t> ids(oid->ids, oid->ids + oid->count);
      MibOid copy{uint32_t(ids.size()), ids.data()};
      sink += touchText(mib_oid_to_name(&copy, 0)) + touchText(mib_oid_to_name(&copy, 1));
      // Zero-initialised and released whether or not the lookup succeeds.
      MibOid matched{};
      if (mib_lookup_record(&copy, &r, &matched) == MIB_OK) sink += touchRecord(r);
      mib_oid_release(&matched);
      if (MibChild* kids = mib_children(&copy)) {
        sink += kids[0].arc;
        mib_free_children(kids);
      }
    }
  }
  const MibOid* next = mib_next_oid(nullptr);
  std::vector<uint32_t> ids;
  for (int steps = 0; next && steps < 2000; ++steps) {
    ids.assign(next->ids, next->ids + next->count);
    MibOid copy{uint32_t(ids.size()), ids.data()};
    sink += mib_has_children(&copy);
    next = mib_next_oid(&copy);
  }
  for (const char* text : {".iso.org.dod.internet.mgmt.mib-2.system.sysDescr.0", "_2.1.1.1.0", "sysDescr.`ab`1"})
    sink += mib_name_to_oid(text) ? 1 : 0;
  return sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!writeScratch(data, size)) return 0;
  if (mib_open_file(scratchPath().c_str()) == MIB_OK) {
    // volatile keeps the computed sum, and with it the work in exercise(), from being optimised
    // away. The scratch file is removed after every input, and 0 is always returned.
    volatile size_t sink = exercise();
    (void)sink;
  }
  ::unlink(scratchPath().c_str());
  return 0;
}
