// zuzavi: the compiled MIB database and name/identifier resolution.
//
// One database is loaded per process. Results of the resolution calls live in
// static areas that the next call overwrites, and the library takes no lock of
// its own: every caller holds mib_lock() around each call *and* the copying of
// its results (see MibLockGuard).
#pragma once

#include <cstdint>
#include <mutex>

// An object identifier: a count and an array of sub-identifiers. The layout
// (count first, then the array reference) matches the SNMP layer's
// AsnObjectIdentifier, so values pass between the two without conversion.
struct MibOid {
  uint32_t count = 0;
  uint32_t* ids = nullptr;
};

// Maximum number of sub-identifiers in any identifier the library produces or accepts.
inline constexpr uint32_t kMibMaxSubIds = 128;
// Size of the static text area of mib_oid_to_name / mib_oid_to_numeric.
inline constexpr uint32_t kMibTextArea = 752;

// Result codes of the loader and lookups.
enum MibResult : int {
  MIB_OK = 0,
  MIB_NOT_DATABASE = 1,  // magic mismatch
  MIB_UNREADABLE = 2,    // missing, unreadable, damaged
  MIB_NOT_FOUND = 3,     // name or identifier not in the database
};

// A node of the loaded tree. Links are direct references (nullptr for none).
// The nodes live in one block owned by the library; every reference is void
// after the next load (see mib_load_count()).
struct MibNode {
  MibNode* next = nullptr;    // next sibling (ascending arc order)
  MibNode* parent = nullptr;  // the root has none
  MibNode* child = nullptr;   // first child
  MibNode* left = nullptr;    // name index: lower descriptors
  MibNode* right = nullptr;   // name index: higher descriptors
  uint32_t record = 0;        // record offset, relative to the record base
  uint32_t arc = 0;           // sub-identifier under the parent
  const char* name = "";      // descriptor, NUL-terminated
};

// One item of an enumeration (kind 15) or named-bit list (kind 17); a list
// ends with an item whose name is nullptr.
struct MibEnumItem {
  int32_t value = 0;
  const char* name = nullptr;
};

// Record kinds.
enum MibKind : uint32_t {
  MIB_KIND_INTEGER = 0, MIB_KIND_INTEGER32 = 1, MIB_KIND_OCTET_STRING = 2,
  MIB_KIND_OBJECT_IDENTIFIER = 3, MIB_KIND_BIT_STRING = 4, MIB_KIND_IPADDRESS = 5,
  MIB_KIND_NSAPADDRESS = 6, MIB_KIND_COUNTER = 7, MIB_KIND_COUNTER32 = 8,
  MIB_KIND_COUNTER64 = 9, MIB_KIND_GAUGE = 10, MIB_KIND_GAUGE32 = 11,
  MIB_KIND_TIMETICKS = 12, MIB_KIND_OPAQUE = 13, MIB_KIND_UINTEGER32 = 14,
  MIB_KIND_ENUM = 15, MIB_KIND_NULL = 16, MIB_KIND_BITS = 17,
  MIB_KIND_SEQUENCE = 18, MIB_KIND_SEQUENCE_OF = 19,
  MIB_KIND_TC = 100, MIB_KIND_OID_VALUE = 101, MIB_KIND_MODULE_IDENTITY = 102,
  MIB_KIND_NOTIFICATION = 103,
};

// Access and status codes of a record.
enum MibAccess : uint32_t { MIB_ACCESS_READ_ONLY = 0, MIB_ACCESS_NOT_ACCESSIBLE = 1,
  MIB_ACCESS_READ_WRITE = 2, MIB_ACCESS_WRITE_ONLY = 3, MIB_ACCESS_READ_CREATE = 4 };
enum MibStatus : uint32_t { MIB_STATUS_CURRENT = 0, MIB_STATUS_MANDATORY = 1,
  MIB_STATUS_DEPRECATED = 2, MIB_STATUS_OBSOLETE = 3, MIB_STATUS_OPTIONAL = 4 };

// A definition record, read from the file on demand. One block per read,
// owned by the caller, released with mib_free_record.
struct MibRecord {
  uint32_t length = 0;             // length of the record in the file
  uint32_t kind = 0;               // MibKind
  const char* detail = nullptr;    // kinds 19 and 100: the row type / textual convention name
  const MibEnumItem* items = nullptr;  // kinds 15 and 17: the item list
  uint32_t access = 0;             // MibAccess
  uint32_t status = 0;             // MibStatus
  const char* description = nullptr;
  const char* reference = nullptr;
  const char* units = nullptr;     // units of an object, display hint of a textual convention
  uint32_t module = 0;             // index into the module table
};

// One child of a node as listed by mib_children; a list ends with name nullptr.
struct MibChild {
  uint32_t arc = 0;
  const char* name = nullptr;
};

// The single process-wide lock of the library. Hold it around each call and
// the copying of the call's results.
std::recursive_mutex& mib_lock();
using MibLockGuard = std::lock_guard<std::recursive_mutex>;

// ---- Database file and loader ----
// Result codes: MibResult. A damaged file (lengths, offsets, links, texts or
// item lists outside their area; a sibling, child or name-index chain that
// loops) is refused with MIB_UNREADABLE; MIB_NOT_DATABASE is the magic only.

// Names the database file and loads it. nullptr forgets the named path, so
// that loads go back to $SNMP_VARIABLES_FILE, then $NMS_HOME + "/etc/mib.bin".
int mib_open_file(const char* path);
// (Re)loads the file; errno is ENOENT when no file is named at all.
int mib_load();
// 0 when loaded and current; otherwise loads or reloads. A change of the
// file's change time (touch, rewrite, rename over it) is seen at the next call.
int mib_ensure_loaded();
// Releases the tree and tables; the file handle stays open.
void mib_unload();
// The root (arc 0, first node of the area), or nullptr. Neither loads nor checks.
const MibNode* mib_root();
// Reads one record by its offset (relative to the record base). The record
// is the caller's: release it with mib_free_record. nullptr in *out on failure.
int mib_read_record(uint32_t recordOffset, MibRecord** out);
void mib_free_record(MibRecord* record);
// Module name by index (nullptr when out of range); does not load.
const char* mib_module_name(int index);
int mib_module_count();
// Textual-convention name by its position in the (name-sorted) table.
const char* mib_tc_name(int index);
int mib_tc_count();
// Finds a textual convention by name (bisection) and reads its record:
// 0 found, 3 not there (or name nullptr), 2 unreadable record.
int mib_tc_lookup(const char* name, MibRecord** out);
// Path of the loaded file (nullptr when none).
const char* mib_loaded_path();
// Grows by one with every successful load; holders of MibNode references
// compare it with the value they saw to notice a reload they did not start.
uint64_t mib_load_count();

// ---- Resolution and tree queries (results in static areas) ----
// Each of these first makes sure the database is loaded and current, and
// gives nullptr / 0 / the loader's code when it is not. Identifier results
// point at one static MibOid (at most kMibMaxSubIds sub-identifiers) and text
// results at one static area of kMibTextArea bytes: the next call overwrites
// them. A result that would not fit gives nullptr; nothing writes past them.

// Identifier text: .1.3.6.1, .iso.org.dod, _2.1 (below internet), sysDescr.0,
// ifTable.ifEntry.ifDescr.3, ifDescr.`ab`1 (one sub-identifier per byte), and
// any of these after "MODULE::" naming a module of the database
// (IF-MIB::ifInOctets.1).
const MibOid* mib_name_to_oid(const char* text);
// The same without descriptors, without the tree and without validation.
const MibOid* mib_parse_numeric_oid(const char* text);
// shortForm 0: .iso.org.dod.internet.mgmt.mib-2.system.sysDescr.0;
// otherwise sysDescr.0. Numeric text when no sub-identifier names a node.
const char* mib_oid_to_name(const MibOid* oid, int shortForm);
// .1.3.6.1 (empty text for no sub-identifiers); no tree.
const char* mib_oid_to_numeric(const MibOid* oid);
// The record of the deepest node the identifier names (the rest is an
// instance): 0, 3 (an arc below an inner node names no child), 2, or the
// loader's code. *record is new and the caller's (mib_free_record). When
// matched is given, its array is released (delete[]) and replaced by a new[]
// copy of the identifier cut to the matched nodes.
int mib_lookup_record(const MibOid* oid, MibRecord** record, MibOid* matched);
// The children of the node named (arc order), ended by an entry with name
// nullptr; nullptr for a leaf or an identifier not in the tree. The list is
// new[]: release it with mib_free_children; names belong to the database.
MibChild* mib_children(const MibOid* oid);
void mib_free_children(MibChild* children);
// 1 when the identifier names a node with children (nullptr or empty: the root).
int mib_has_children(const MibOid* oid);
// The next node in tree order; nullptr or empty gives the root's arc alone.
const MibOid* mib_next_oid(const MibOid* oid);

// ---- Identifier helpers (no tree, no loading) ----
// a minus b at the first unequal sub-identifier (clamped to int, sign always
// right), else count of a minus count of b.
int mib_oid_compare(const MibOid* a, const MibOid* b);
// The same over the first n sub-identifiers; 0 when n < 1.
int mib_oid_compare_prefix(const MibOid* a, const MibOid* b, int n);
// Copies source into target, releasing target's previous array (delete[]).
// With target nullptr a new value is made with `new MibOid` (the caller
// releases its array with mib_oid_release, then the value with delete).
// Returns target, or nullptr when memory runs out.
MibOid* mib_oid_copy(MibOid* target, const MibOid* source);
// As copy, but target's previous array is not released.
MibOid* mib_oid_duplicate(MibOid* target, const MibOid* source);
// Copies into target's existing array, which must hold source->count entries.
void mib_oid_assign(MibOid* target, const MibOid* source);
// Releases the array (delete[]) and empties the value; not the value itself.
void mib_oid_release(MibOid* oid);
