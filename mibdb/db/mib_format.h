// Byte layout of the compiled MIB database file, shared by the reader and
// the writer. Every integer is a little-endian u32; texts end with a NUL.
#pragma once

#include <cstdint>
#include <cstring>

namespace mibfmt {

inline constexpr char kMagic[8] = {'Y', 'm', 'i', 'b', 'z', 'q', 'k', '\0'};
inline constexpr uint32_t kHeaderSize = 16;      // magic, directory length, directory offset
inline constexpr uint32_t kDirectoryUsed = 40;   // bytes of the directory the reader interprets
inline constexpr uint32_t kDirectoryMax = 160;   // size of the reader's directory area
inline constexpr uint32_t kNone = 0xFFFFFFFFu;   // link "none"; 0 designates the root

// Directory fields (offsets inside the directory).
inline constexpr uint32_t kDirRecordBase = 12;
inline constexpr uint32_t kDirNodeSize = 16;
inline constexpr uint32_t kDirNodeOffset = 20;
inline constexpr uint32_t kDirModuleSize = 24;
inline constexpr uint32_t kDirModuleOffset = 28;
inline constexpr uint32_t kDirTcSize = 32;
inline constexpr uint32_t kDirTcOffset = 36;

// Node fields (offsets inside one node); the descriptor follows the fixed part.
inline constexpr uint32_t kNodeNext = 0;
inline constexpr uint32_t kNodeParent = 4;
inline constexpr uint32_t kNodeChild = 8;
inline constexpr uint32_t kNodeLeft = 12;
inline constexpr uint32_t kNodeRight = 16;
inline constexpr uint32_t kNodeRecord = 20;
inline constexpr uint32_t kNodeArc = 24;
inline constexpr uint32_t kNodeFixed = 28;

// Record fields (offsets inside one record); texts and item lists follow.
inline constexpr uint32_t kRecLength = 0;
inline constexpr uint32_t kRecKind = 4;
inline constexpr uint32_t kRecDetail = 8;
inline constexpr uint32_t kRecAccess = 12;
inline constexpr uint32_t kRecStatus = 16;
inline constexpr uint32_t kRecDescription = 20;
inline constexpr uint32_t kRecReference = 24;
inline constexpr uint32_t kRecUnits = 28;
inline constexpr uint32_t kRecModule = 32;
inline constexpr uint32_t kRecFixed = 36;

// One enumeration item in the file: a signed value and a name offset
// relative to the start of the item list.
inline constexpr uint32_t kItemSize = 8;

inline uint32_t get32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void put32(unsigned char* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

// True when a NUL-terminated text starts at offset `at` of a block of `size`
// bytes and ends inside it.
inline bool textFits(const unsigned char* block, uint64_t size, uint64_t at) {
  return at < size && std::memchr(block + at, 0, size_t(size - at)) != nullptr;
}

}  // namespace mibfmt
