/*
 * Encodes and decodes the definitions companion file byte for byte. Writer appends little-endian
 * integers and length-prefixed strings to one buffer. Reader walks a window of bytes, and its
 * first failure turns every later read into zero or empty. writeEntry and readEntry must keep the
 * same field order. DecodeDefinitionFile checks the magic and version, then reads the modules,
 * then entries in strictly rising order, and keeps the result only if every byte was used without
 * error.
 */
#include "mibdb/defs/definition_file.h"

#include <cstring>

namespace {

// Integers go out low byte first, so u32(0x01020304) appends 04 03 02 01.
class Writer {
 public:
  void u8(uint8_t v) { out_.push_back(char(v)); }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) out_.push_back(char((v >> (8 * i)) & 0xff));
  }
  void u64(uint64_t v) {
    for (int i = 0; i < 8; ++i) out_.push_back(char((v >> (8 * i)) & 0xff));
  }
  // A string is its u32 byte length followed by the raw bytes with no terminator, so an empty
  // string is four zero bytes.
  void str(const std::string& s) {
    u32(uint32_t(s.size()));
    out_ += s;
  }
  // Moves the buffer out, so each Writer hands over its bytes once.
  std::string take() { return std::move(out_); }
  std::string& bytes() { return out_; }

 private:
  std::string out_;
};

// Reads from a window of bytes; the first failure sticks and names its place.
class Reader {
 public:
  Reader(std::string_view bytes, size_t start) : bytes_(bytes), pos_(start) {}
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  void fail(const std::string& what) {
    if (error_.empty()) error_ = what + " at byte " + std::to_string(pos_);
  }
  // pos_ never passes the window's size, so the subtraction cannot wrap, and a request larger than
  // what remains fails instead of reading past the end.
  bool take(size_t n, const char** at) {
    if (failed()) return false;
    if (n > bytes_.size() - pos_) {
      fail("truncated");
      return false;
    }
    *at = bytes_.data() + pos_;
    pos_ += n;
    return true;
  }
  uint8_t u8() {
    const char* p;
    // After a failure every read returns zero or empty, so a decoder can read a run of fields and
    // test failed() once afterwards.
    return take(1, &p) ? uint8_t(*p) : 0;
  }
  uint32_t u32() {
    const char* p;
    if (!take(4, &p)) return 0;
    uint32_t v = 0;
    // Builds from the highest byte down, so p[0] ends in the low bits, matching Writer::u32.
    for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(p[i]);
    return v;
  }
  uint64_t u64() {
    const char* p;
    if (!take(8, &p)) return 0;
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | uint8_t(p[i]);
    return v;
  }
  std::string str() {
    uint32_t n = u32();
    const char* p;
    if (!take(n, &p)) return {};
    return std::string(p, n);
  }
  // A count of items each at least minItemSize bytes long: refused when the
  // rest of the file could not hold them, before anything is reserved.
  uint32_t count(size_t minItemSize, uint32_t limit) {
    uint32_t n = u32();
    if (failed()) return 0;
    // The product is taken in 64 bits so a large count cannot wrap. With 100 bytes left and
    // minItemSize 69, a count of 2 needs 138 bytes and is refused.
    if (n > limit || uint64_t(n) * minItemSize > bytes_.size() - pos_) {
      fail("count " + std::to_string(n) + " too large");
      return 0;
    }
    return n;
  }
  bool atEnd() const { return pos_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  size_t pos_;
  std::string error_;
};

// The field order here must match readEntry and the layout in definition_file.h exactly.
void writeEntry(Writer& w, const DefinitionEntry& e) {
  w.u32(e.module);
  w.u8(uint8_t(e.kind));
  w.str(e.name);
  w.str(e.syntax);
  w.str(e.convention);
  w.str(e.constraint);
  w.u32(uint32_t(e.labels.size()));
  for (const auto& [label, value] : e.labels) {
    w.str(label);
    // The cast keeps a negative label's two's-complement bits, and readEntry casts them back to
    // int64_t.
    w.u64(uint64_t(value));
  }
  w.str(e.displayHint);
  w.str(e.access);
  w.str(e.status);
  w.str(e.units);
  w.str(e.reference);
  w.str(e.defval);
  w.u32(uint32_t(e.index.size()));
  for (const auto& item : e.index) {
    w.str(item.name);
    w.u8(item.implied ? 1 : 0);
  }
  w.str(e.augments);
  w.u32(uint32_t(e.objects.size()));
  for (const auto& o : e.objects) w.str(o);
  w.str(e.enterprise);
  w.u32(e.trapNumber);
}

// The smallest an entry can be: every string empty, every list empty.
constexpr size_t kMinEntrySize = 4 + 1 + 4 * 4 + 4 + 4 * 6 + 4 + 4 + 4 + 4 + 4;
// The three empty strings of a module take 4 bytes each, plus 1 flag byte. The entry minimum above
// works out to 69 bytes.
constexpr size_t kMinModuleSize = 4 * 3 + 1;

// The list counts use their smallest item sizes: 12 for a label (an empty string plus an i64), 5
// for an INDEX item and 4 for an object name.
bool readEntry(Reader& r, size_t moduleCount, DefinitionEntry* e) {
  e->module = r.u32();
  uint8_t kind = r.u8();
  // Stops at a truncated head so the range checks below never judge the zeros that failed reads
  // return.
  if (r.failed()) return false;
  if (e->module >= moduleCount) {
    r.fail("module index " + std::to_string(e->module) + " out of range");
    return false;
  }
  if (kind >= kDefinitionKindCount) {
    r.fail("unknown definition kind " + std::to_string(kind));
    return false;
  }
  e->kind = DefinitionKind(kind);
  e->name = r.str();
  e->syntax = r.str();
  e->convention = r.str();
  e->constraint = r.str();
  uint32_t n = r.count(12, kDefinitionMaxList);
  for (uint32_t i = 0; i < n && !r.failed(); ++i) {
    std::string label = r.str();
    int64_t value = int64_t(r.u64());
    e->labels.emplace_back(std::move(label), value);
  }
  e->displayHint = r.str();
  e->access = r.str();
  e->status = r.str();
  e->units = r.str();
  e->reference = r.str();
  e->defval = r.str();
  n = r.count(5, kDefinitionMaxList);
  for (uint32_t i = 0; i < n && !r.failed(); ++i) {
    DefinitionIndexItem item;
    item.name = r.str();
    uint8_t implied = r.u8();
    // Any byte other than 0 or 1 fails the reader. The item is still pushed, but the failure
    // discards the whole file.
    if (implied > 1) r.fail("IMPLIED flag " + std::to_string(implied));
    item.implied = implied == 1;
    e->index.push_back(std::move(item));
  }
  e->augments = r.str();
  n = r.count(4, kDefinitionMaxList);
  for (uint32_t i = 0; i < n && !r.failed(); ++i) e->objects.push_back(r.str());
  e->enterprise = r.str();
  e->trapNumber = r.u32();
  return !r.failed();
}

}  // namespace

std::string DefinitionFilePath(const std::string& databasePath) { return databasePath + ".defs"; }

uint64_t DefinitionHash(std::string_view bytes) { return DefinitionHashMore(kDefinitionHashStart, bytes); }

// Each byte is one FNV-1a step: xor it in, then multiply by the 64-bit prime modulo 2^64. Feeding
// pieces in order gives the same hash as one call over all of them.
uint64_t DefinitionHashMore(uint64_t h, std::string_view bytes) {
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string EncodeDefinitionHead(const DefinitionFile& file, uint32_t entryCount) {
  Writer w;
  // The magic is written raw, with no length prefix; the decoder compares it as eight bytes.
  w.bytes().append(kDefinitionMagic, sizeof kDefinitionMagic);
  w.u32(kDefinitionVersion);
  w.u64(file.dbSize);
  w.u64(file.dbHash);
  w.u32(uint32_t(file.modules.size()));
  for (const auto& m : file.modules) {
    w.str(m.name);
    w.str(m.lastUpdated);
    w.str(m.organization);
    w.u8(m.smiV2 ? 1 : 0);
  }
  // The count is written as given, and a decode succeeds only when exactly that many entries
  // follow, since trailing bytes are refused.
  w.u32(entryCount);
  return w.take();
}

void EncodeDefinitionEntry(const DefinitionEntry& entry, std::string* out) {
  Writer w;
  writeEntry(w, entry);
  out->append(w.bytes());
}

std::string EncodeDefinitionFile(const DefinitionFile& file) {
  std::string bytes = EncodeDefinitionHead(file, uint32_t(file.entries.size()));
  for (const auto& e : file.entries) EncodeDefinitionEntry(e, &bytes);
  return bytes;
}

bool DecodeDefinitionFile(std::string_view bytes, DefinitionFile* file, std::string* error) {
  *file = {};
  // Checked before any Reader exists, so a short or foreign file gets one fixed message with no
  // byte position.
  if (bytes.size() < sizeof kDefinitionMagic || std::memcmp(bytes.data(), kDefinitionMagic, 8) != 0) {
    *error = "not a definitions file";
    return false;
  }
  Reader r(bytes, sizeof kDefinitionMagic);
  uint32_t version = r.u32();
  // A truncated version field does not stop here. The later reads fail as well, and the truncation
  // message is what comes back.
  if (!r.failed() && version != kDefinitionVersion) {
    *error = "unknown version " + std::to_string(version);
    return false;
  }
  file->dbSize = r.u64();
  file->dbHash = r.u64();
  uint32_t n = r.count(kMinModuleSize, kDefinitionMaxList);
  for (uint32_t i = 0; i < n && !r.failed(); ++i) {
    DefinitionModule m;
    m.name = r.str();
    m.lastUpdated = r.str();
    m.organization = r.str();
    uint8_t v2 = r.u8();
    if (v2 > 1) r.fail("SMIv2 flag " + std::to_string(v2));
    m.smiV2 = v2 == 1;
    file->modules.push_back(std::move(m));
  }
  n = r.count(kMinEntrySize, UINT32_MAX);
  // Reserving n is bounded, because count already refused any n whose minimum size exceeds the
  // bytes left.
  file->entries.reserve(r.failed() ? 0 : n);
  for (uint32_t i = 0; i < n && !r.failed(); ++i) {
    DefinitionEntry e;
    if (!readEntry(r, file->modules.size(), &e)) break;
    const DefinitionEntry* before = file->entries.empty() ? nullptr : &file->entries.back();
    // Entries must strictly increase by module index, then by name, so a name repeated within a
    // module is refused as out of order too.
    if (before && (before->module > e.module || (before->module == e.module && before->name >= e.name))) {
      r.fail("entry '" + e.name + "' out of order");
      break;
    }
    file->entries.push_back(std::move(e));
  }
  // Every byte must be consumed, so trailing data fails the decode.
  if (!r.failed() && !r.atEnd()) r.fail("bytes after the last entry");
  // On any failure the partial result is cleared, so a caller never sees half a file.
  if (r.failed()) {
    *error = r.error();
    *file = {};
    return false;
  }
  return true;
}

// A value outside the enumeration, reachable through a cast, falls through the switch to an empty
// string.
const char* DefinitionKeyword(DefinitionKind kind) {
  switch (kind) {
    case DefinitionKind::kValue: return "OBJECT IDENTIFIER";
    case DefinitionKind::kObjectType: return "OBJECT-TYPE";
    case DefinitionKind::kModuleIdentity: return "MODULE-IDENTITY";
    case DefinitionKind::kObjectIdentity: return "OBJECT-IDENTITY";
    case DefinitionKind::kNotificationType: return "NOTIFICATION-TYPE";
    case DefinitionKind::kTrapType: return "TRAP-TYPE";
    case DefinitionKind::kObjectGroup: return "OBJECT-GROUP";
    case DefinitionKind::kNotificationGroup: return "NOTIFICATION-GROUP";
    case DefinitionKind::kModuleCompliance: return "MODULE-COMPLIANCE";
    case DefinitionKind::kAgentCapabilities: return "AGENT-CAPABILITIES";
    case DefinitionKind::kTextualConvention: return "TEXTUAL-CONVENTION";
    case DefinitionKind::kTypeAssignment: return "TYPE";
  }
  return "";
}
