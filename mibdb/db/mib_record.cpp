// Definition records: read one at a time from the open database file.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "mibdb/db/mib.h"
#include "mibdb/db/mib_format.h"
#include "mibdb/db/mib_state.h"

using namespace mibfmt;

namespace {

// A text offset of the record turned into a reference; 0 stays none.
bool textAt(const unsigned char* raw, uint32_t length, uint32_t offset, const char** out) {
  *out = nullptr;
  if (offset == 0) return true;
  if (!textFits(raw, length, offset)) return false;
  *out = reinterpret_cast<const char*>(raw + offset);
  return true;
}

bool hasItemList(uint32_t kind) { return kind == MIB_KIND_ENUM || kind == MIB_KIND_BITS; }

}  // namespace

// One block holds the record, its converted item list and the raw bytes that
// the texts point into, so the caller releases everything with one call.
int mib_read_record(uint32_t recordOffset, MibRecord** out) {
  *out = nullptr;
  // Reads the fixed 8-byte head first to learn the record's length and kind, and only then sizes
  // the block. The sum is kept in 64 bits, so the end-of-file check cannot wrap.
  const MibDatabaseState& s = mibState();
  if (s.fd < 0) return MIB_UNREADABLE;
  uint64_t at = uint64_t(s.recordBase) + recordOffset;
  unsigned char head[8];
  if (!mibReadAt(s.fd, at, head, sizeof head)) return MIB_UNREADABLE;
  uint32_t length = get32(head + kRecLength);
  uint32_t kind = get32(head + kRecKind);
  if (length < kRecFixed || at + length > s.fileSize) return MIB_UNREADABLE;

  // A record of length L holds at most L / kItemSize items. The extra slot is for the closing {0,
  // nullptr} entry, so the item array never needs to grow.
  size_t maxItems = hasItemList(kind) ? length / kItemSize + 1 : 0;
  size_t itemsAt = sizeof(MibRecord);
  size_t rawAt = itemsAt + maxItems * sizeof(MibEnumItem);
  void* block = ::operator new(rawAt + length, std::nothrow);
  if (!block) return MIB_UNREADABLE;
  auto* base = static_cast<unsigned char*>(block);
  unsigned char* raw = base + rawAt;
  // The head is copied in so that raw holds the whole record, and every offset stored in it
  // indexes raw directly.
  std::memcpy(raw, head, sizeof head);
  auto* rec = new (block) MibRecord;
  auto fail = [&] {
    ::operator delete(block);
    return MIB_UNREADABLE;
  };
  if (!mibReadAt(s.fd, at + sizeof head, raw + sizeof head, length - sizeof head)) return fail();

  rec->length = length;
  rec->kind = kind;
  rec->access = get32(raw + kRecAccess);
  rec->status = get32(raw + kRecStatus);
  rec->module = get32(raw + kRecModule);
  // Text offsets count from the record start, and 0 means none. One text that does not fit rejects
  // the whole record.
  if (!textAt(raw, length, get32(raw + kRecDescription), &rec->description) ||
      !textAt(raw, length, get32(raw + kRecReference), &rec->reference) ||
      !textAt(raw, length, get32(raw + kRecUnits), &rec->units))
    return fail();

  uint32_t detail = get32(raw + kRecDetail);
  if (!hasItemList(kind)) {
    if (!textAt(raw, length, detail, &rec->detail)) return fail();
  } else if (detail != 0) {
    auto* items = reinterpret_cast<MibEnumItem*>(base + itemsAt);
    size_t n = 0;
    // Each item is a 32-bit value followed by a 32-bit name offset, and a name of 0 ends the list.
    // The bound n + 1 keeps one slot free for the terminator.
    for (uint64_t p = detail;; p += kItemSize) {
      if (p + kItemSize > length || n + 1 > maxItems) return fail();
      uint32_t name = get32(raw + p + 4);
      if (name == 0) break;
      const char* text;
      // Name offsets count from the item list's start. Clamping the sum to length stops a large
      // offset from wrapping when it is cut to 32 bits.
      if (!textAt(raw, length, uint32_t(std::min<uint64_t>(uint64_t(detail) + name, length)), &text))
        return fail();
      new (&items[n++]) MibEnumItem{int32_t(get32(raw + p)), text};
    }
    new (&items[n]) MibEnumItem{0, nullptr};
    rec->items = items;
  }
  *out = rec;
  return MIB_OK;
}

// Undoes the placement construction, then frees the single block that holds the items and raw
// bytes as well.
void mib_free_record(MibRecord* record) {
  if (!record) return;
  record->~MibRecord();
  ::operator delete(static_cast<void*>(record));
}

// Binary search over tcs, which must be sorted in strcmp order. For low 0 and high 3, middle is 2.
// A found name can still give MIB_UNREADABLE from the record read.
int mib_tc_lookup(const char* name, MibRecord** out) {
  *out = nullptr;
  const MibDatabaseState& s = mibState();
  if (!name || s.tcs.empty()) return MIB_NOT_FOUND;
  int low = 0;
  int high = int(s.tcs.size()) - 1;
  while (low <= high) {
    int middle = low + (high - low + 1) / 2;
    int c = std::strcmp(name, s.tcs[size_t(middle)].name);
    if (c == 0) return mib_read_record(s.tcs[size_t(middle)].record, out);
    if (c < 0)
      high = middle - 1;
    else
      low = middle + 1;
  }
  return MIB_NOT_FOUND;
}
