/*
 * Turns parsed MIB modules into the little-endian ".int" byte layout and back, and reads and
 * writes such files on disk. ByteWriter appends integers and length-prefixed strings to one
 * growing string, and ByteReader takes the same values back from a view. The reader remembers its
 * first failure and then returns zeros and empty strings, so a decoder can read a whole record and
 * test failed() once. The write helpers and read helpers must visit fields in the same order,
 * since the layout has no field tags.
 */
#include "compiler/smi/int_format.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace smi {

namespace {

// Largest ".int" file a reader accepts.
constexpr size_t kMaxIntSize = 256u << 20;

// Builds the file in memory as a std::string; every multi-byte integer is stored lowest byte
// first.
class ByteWriter {
 public:
  void u8(uint8_t v) { out_ += static_cast<char>(v); }
  // For example, 0x01020304 appends the bytes 04 03 02 01.
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) out_ += static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  // The value goes through uint64_t, so a negative number is stored as its two's complement; -1
  // becomes eight 0xFF bytes.
  void i64(int64_t v) {
    uint64_t u = static_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i) out_ += static_cast<char>((u >> (8 * i)) & 0xFF);
  }
  // Stores the length as a u32 and then the raw bytes, with no terminator, so strings may hold any
  // byte including zero.
  void str(std::string_view s) {
    u32(static_cast<uint32_t>(s.size()));
    out_.append(s);
  }
  void optstr(const std::optional<std::string>& s) {
    u8(s ? 1 : 0);
    if (s) str(*s);
  }
  void pos(const Position& p) {
    u32(p.line);
    u32(p.column);
  }
  std::string& bytes() { return out_; }

 private:
  std::string out_;
};

// Holds a view, not a copy, so the decoded bytes must outlive the reader; p_ only moves forward.
class ByteReader {
 public:
  explicit ByteReader(std::string_view b) : b_(b) {}
  bool failed() const { return failed_; }
  size_t offset() const { return p_; }
  size_t remaining() const { return b_.size() - p_; }
  const std::string& why() const { return why_; }

  // Only the first failure is kept, with the offset where it happened (for example "truncated at
  // byte 40"); later failures are usually consequences of the first.
  void fail(const std::string& why) {
    if (!failed_) {
      failed_ = true;
      why_ = why + " at byte " + std::to_string(p_);
    }
  }
  // Every read goes through this check, so no read ever goes past the end of the view; after a
  // failure, all reads stop.
  bool need(size_t n) {
    if (failed_) return false;
    if (n > remaining()) {
      fail("truncated");
      return false;
    }
    return true;
  }
  uint8_t u8() {
    if (!need(1)) return 0;
    return static_cast<uint8_t>(b_[p_++]);
  }
  uint32_t u32() {
    if (!need(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(b_[p_ + i])) << (8 * i);
    p_ += 4;
    return v;
  }
  int64_t i64() {
    if (!need(8)) return 0;
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(b_[p_ + i])) << (8 * i);
    p_ += 8;
    return static_cast<int64_t>(v);
  }
  // If the length read fails, n is 0 but need still returns false because the reader has already
  // failed, so the result is empty.
  std::string str() {
    uint32_t n = u32();
    if (!need(n)) return {};
    std::string s(b_.substr(p_, n));
    p_ += n;
    return s;
  }
  std::optional<std::string> optstr() {
    uint8_t present = flag();
    if (!present) return std::nullopt;
    return str();
  }
  // Accepts only 0 or 1, so each boolean has a single valid encoding.
  uint8_t flag() {
    uint8_t v = u8();
    if (v > 1) fail("bad flag");
    return v;
  }
  Position pos() {
    Position p;
    p.line = u32();
    p.column = u32();
    return p;
  }
  // A count of elements of at least minSize bytes each, checked against what remains.
  uint32_t count(size_t minSize) {
    // The product is taken in 64 bits so that a huge count cannot wrap around. For example, a
    // count of 1000 elements of 12 bytes each needs 12000 bytes; if only 500 remain, the read
    // fails before any loop or reserve runs.
    uint32_t n = u32();
    if (!failed_ && static_cast<uint64_t>(n) * minSize > remaining()) {
      fail("count " + std::to_string(n) + " larger than the file");
      return 0;
    }
    return failed_ ? 0 : n;
  }

 private:
  std::string_view b_;
  size_t p_ = 0;
  bool failed_ = false;
  std::string why_;
};

// Writes fields in the same order that readSyntax reads them; member syntaxes are written
// recursively, in place.
void writeSyntax(ByteWriter& w, const Syntax& s) {
  w.u8(static_cast<uint8_t>(s.form));
  w.str(s.name);
  w.u32(static_cast<uint32_t>(s.items.size()));
  for (const auto& it : s.items) {
    w.str(it.name);
    w.i64(it.value);
  }
  w.str(s.constraint);
  w.str(s.tag);
  w.u32(static_cast<uint32_t>(s.members.size()));
  for (const auto& m : s.members) {
    w.str(m.name);
    writeSyntax(w, *m.syntax);
  }
  w.pos(s.where);
}

void readSyntax(ByteReader& r, Syntax& s, int depth) {
  // Limits recursion on damaged or hostile input; the top-level syntax is read at depth 0, so 33
  // nested levels are accepted.
  if (depth > kIntMaxSyntaxDepth) {
    r.fail("syntax nested too deeply");
    return;
  }
  uint8_t form = r.u8();
  // The failure is recorded, and the caller clears its output on failure, so the out-of-range form
  // that is cast below is never returned.
  if (form > static_cast<uint8_t>(Syntax::Form::Choice)) r.fail("bad syntax form");
  s.form = static_cast<Syntax::Form>(form);
  s.name = r.str();
  // 12 bytes is the smallest possible item: an empty string's 4-byte length plus an 8-byte value.
  uint32_t n = r.count(12);
  for (uint32_t i = 0; i < n && !r.failed(); ++i) {
    NamedNumber it;
    it.name = r.str();
    it.value = r.i64();
    s.items.push_back(std::move(it));
  }
  s.constraint = r.str();
  s.tag = r.str();
  // 33 bytes is the smallest possible member: its name length (4), form (1), the five u32 lengths
  // and counts of an empty syntax (20), and a position (8).
  n = r.count(4 + 1 + 4 * 5 + 8);
  for (uint32_t i = 0; i < n && !r.failed(); ++i) {
    Syntax::Member m;
    m.name = r.str();
    m.syntax = std::make_unique<Syntax>();
    readSyntax(r, *m.syntax, depth + 1);
    s.members.push_back(std::move(m));
  }
  s.where = r.pos();
}

void writeDefinition(ByteWriter& w, const Definition& d) {
  w.u8(static_cast<uint8_t>(d.kind));
  w.str(d.name);
  w.pos(d.where);
  w.u32(static_cast<uint32_t>(d.oid.size()));
  for (const auto& c : d.oid) {
    w.str(c.name);
    // An absent number is written as 0 after a zero flag; the reader rejects any other value
    // there, which keeps one encoding per component.
    w.u8(c.number ? 1 : 0);
    w.u32(c.number.value_or(0));
  }
  w.u32(d.trapNumber);
  w.u8(d.syntax ? 1 : 0);
  if (d.syntax) writeSyntax(w, *d.syntax);
  w.str(d.access);
  w.str(d.status);
  w.optstr(d.description);
  w.optstr(d.reference);
  w.optstr(d.units);
  w.optstr(d.displayHint);
  w.str(d.defval);
  w.u32(static_cast<uint32_t>(d.index.size()));
  for (const auto& i : d.index) {
    w.str(i.name);
    w.u8(i.implied ? 1 : 0);
  }
  w.str(d.augments);
  w.u32(static_cast<uint32_t>(d.objects.size()));
  for (const auto& o : d.objects) w.str(o);
}

// The most elements reserved ahead for one list of a compiled module; real
// modules stay well below it, a longer list grows as it is read.
constexpr uint32_t kMaxIntListReserve = 1u << 16;

// Reads fields in exactly the order writeDefinition writes them; a kind above Macro makes the read
// fail.
void readDefinition(ByteReader& r, Definition& d) {
  uint8_t kind = r.u8();
  if (kind > static_cast<uint8_t>(DefKind::Macro)) r.fail("bad definition kind");
  d.kind = static_cast<DefKind>(kind);
  d.name = r.str();
  d.where = r.pos();
  // 9 bytes is the smallest component: a string length (4), a flag (1) and a number (4).
  uint32_t n = r.count(9);
  d.oid.reserve(std::min<uint32_t>(n, kMaxIntListReserve));
  for (uint32_t i = 0; i < n && !r.failed(); ++i) {
    OidComponent c;
    c.name = r.str();
    uint8_t has = r.flag();
    uint32_t num = r.u32();
    if (has) c.number = num;
    else if (num != 0) r.fail("number given for a component without one");  // only one form is valid
    d.oid.push_back(std::move(c));
  }
  d.trapNumber = r.u32();
  // A syntax appears only when the flag is 1; it then starts a fresh depth count at 0.
  if (r.flag()) {
    d.syntax.emplace();
    readSyntax(r, *d.syntax, 0);
  }
  d.access = r.str();
  d.status = r.str();
  d.description = r.optstr();
  d.reference = r.optstr();
  d.units = r.optstr();
  d.displayHint = r.optstr();
  d.defval = r.str();
  // 5 bytes is the smallest index item: a string length and a flag; objects below need at least
  // one string length (4).
  n = r.count(5);
  d.index.reserve(std::min<uint32_t>(n, kMaxIntListReserve));
  for (uint32_t i = 0; i < n && !r.failed(); ++i) {
    IndexItem it;
    it.name = r.str();
    it.implied = r.flag() != 0;
    d.index.push_back(std::move(it));
  }
  d.augments = r.str();
  n = r.count(4);
  d.objects.reserve(std::min<uint32_t>(n, kMaxIntListReserve));
  for (uint32_t i = 0; i < n && !r.failed(); ++i) d.objects.push_back(r.str());
}

// Checks the magic and the version, then reads the list of names; error gets a message and false
// is returned on any problem. Either way, the reader is left just after the head.
bool readHead(ByteReader& r, std::vector<std::string>* names, std::string* error, uint32_t* versionOut = nullptr) {
  if (!r.need(sizeof kIntMagic) || r.remaining() < sizeof kIntMagic) {
    *error = "not a compiled MIB module file (too short)";
    return false;
  }
  std::string magic;
  for (size_t i = 0; i < sizeof kIntMagic; ++i) magic += static_cast<char>(r.u8());
  // A file with a different magic is refused before its version is even looked at.
  if (std::memcmp(magic.data(), kIntMagic, sizeof kIntMagic) != 0) {
    *error = "not a compiled MIB module file";
    return false;
  }
  uint32_t version = r.u32();
  // Versions from kIntOldestVersion through kIntVersion are accepted; anything else asks for the
  // module to be compiled again rather than being misread.
  if (!r.failed() && (version < kIntOldestVersion || version > kIntVersion)) {
    *error = "compiled with format version " + std::to_string(version) + ", this loader reads version " +
             std::to_string(kIntVersion) + "; compile the module again";
    return false;
  }
  if (versionOut) *versionOut = version;
  uint32_t n = r.count(4);
  for (uint32_t i = 0; i < n && !r.failed(); ++i) names->push_back(r.str());
  if (r.failed()) {
    *error = "damaged compiled module file (" + r.why() + ")";
    return false;
  }
  return true;
}

}  // namespace

// Writes the head (magic, version and every module name) and then each module in full, in the
// order that decodeIntFile reads.
std::string encodeIntFile(const std::vector<Module>& modules) {
  ByteWriter w;
  w.bytes().append(kIntMagic, sizeof kIntMagic);
  w.u32(kIntVersion);
  w.u32(static_cast<uint32_t>(modules.size()));
  // Each name is stored twice, once in the head and once in the module; the head copy lets a
  // folder scan stop early, and the decoder checks that the two copies match.
  for (const auto& m : modules) w.str(m.name);
  for (const auto& m : modules) {
    w.str(m.name);
    w.str(m.sourcePath);
    w.pos(m.where);
    w.u8(m.smiV2 ? 1 : 0);
    w.str(m.lastUpdated);
    w.u32(static_cast<uint32_t>(m.imports.size()));
    for (const auto& imp : m.imports) {
      w.str(imp.module);
      w.pos(imp.where);
      w.u32(static_cast<uint32_t>(imp.symbols.size()));
      for (const auto& s : imp.symbols) {
        w.str(s.name);
        w.pos(s.where);
      }
    }
    w.u32(static_cast<uint32_t>(m.definitions.size()));
    for (const auto& d : m.definitions) writeDefinition(w, d);
  }
  return std::move(w.bytes());
}

// Reads only the head, so the module bodies are neither parsed nor checked.
bool decodeIntModuleNames(std::string_view bytes, std::vector<std::string>* names, std::string* error) {
  ByteReader r(bytes);
  names->clear();
  return readHead(r, names, error);
}

bool decodeIntFile(std::string_view bytes, std::vector<Module>* modules, std::string* error) {
  ByteReader r(bytes);
  std::vector<std::string> names;
  modules->clear();
  uint32_t version = 0;
  if (!readHead(r, &names, error, &version)) return false;
  // The number of modules comes from the head's list of names; the body carries no count of its
  // own.
  for (size_t i = 0; i < names.size() && !r.failed(); ++i) {
    Module m;
    m.name = r.str();
    m.sourcePath = r.str();
    m.where = r.pos();
    m.smiV2 = r.flag() != 0;
    // Version 1 files have no lastUpdated field, and it stays empty for them.
    if (version >= 2) m.lastUpdated = r.str();
    // 16 bytes is the smallest import: a module-name length (4), a position (8) and a symbol count
    // (4); a symbol needs at least 12 bytes.
    uint32_t n = r.count(16);
    // Reserving keeps a module's vectors at their size, without growth's
    // slack; capped, so that a damaged count cannot reserve much.
    m.imports.reserve(std::min<uint32_t>(n, kMaxIntListReserve));
    for (uint32_t k = 0; k < n && !r.failed(); ++k) {
      Import imp;
      imp.module = r.str();
      imp.where = r.pos();
      uint32_t ns = r.count(12);
      imp.symbols.reserve(std::min<uint32_t>(ns, kMaxIntListReserve));
      for (uint32_t s = 0; s < ns && !r.failed(); ++s) {
        ImportedSymbol sym;
        sym.name = r.str();
        sym.where = r.pos();
        imp.symbols.push_back(std::move(sym));
      }
      m.imports.push_back(std::move(imp));
    }
    // 13 bytes, a kind, a name length and a position, is only a lower bound on a definition, but
    // it is enough to reject impossible counts.
    n = r.count(1 + 4 + 8);
    m.definitions.reserve(std::min<uint32_t>(n, kMaxIntListReserve));
    for (uint32_t k = 0; k < n && !r.failed(); ++k) {
      Definition d;
      readDefinition(r, d);
      m.definitions.push_back(std::move(d));
    }
    // Catches a body that does not match its head, such as a head from one file joined to the
    // bodies of another.
    if (!r.failed() && m.name != names[i]) r.fail("module name differs from the head");
    modules->push_back(std::move(m));
  }
  // Every byte must be used, so a file with data appended after the last module is refused.
  if (!r.failed() && r.remaining() != 0) r.fail("extra bytes after the last module");
  if (r.failed()) {
    *error = "damaged compiled module file (" + r.why() + ")";
    // On failure the caller never gets a partial list of modules.
    modules->clear();
    return false;
  }
  return true;
}

// Reads the file into a string whose size was set beforehand, and fails if fewer bytes arrive than
// fstat reported.
bool readWholeFile(const std::string& path, size_t maxSize, std::string* bytes, std::string* error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot open '" + path + "': " + std::strerror(errno);
    return false;
  }
  struct stat st{};
  // Directories, devices and pipes are refused, since their size from fstat cannot be trusted for
  // a single read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    *error = "'" + path + "' is not a regular file";
    return false;
  }
  // The size limit is checked before the buffer is allocated, so an oversized file never causes a
  // large allocation.
  if (static_cast<uint64_t>(st.st_size) > maxSize) {
    ::close(fd);
    *error = "'" + path + "' is too large";
    return false;
  }
  bytes->assign(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  while (got < bytes->size()) {
    // Interrupted reads are retried; a read of 0 (the file has shrunk) or an error ends the loop
    // and is caught by the size check below.
    ssize_t n = ::read(fd, bytes->data() + got, bytes->size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (got != bytes->size()) {
    *error = "cannot read '" + path + "'";
    return false;
  }
  return true;
}

bool writeFileReplacing(const std::string& path, std::string_view bytes, std::string* error) {
  // The process id in the name keeps two processes writing the same path from sharing one
  // temporary file; the temporary file lies beside path, in the same directory as the target.
  std::string tmp = path + ".tmp" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = "cannot create '" + tmp + "': " + std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // fsync runs before the rename so that the new name never points to contents that are not yet on
  // disk.
  bool ok = done == bytes.size() && ::fsync(fd) == 0;
  // close is always called, and its result also counts, since close can report a write that failed
  // earlier.
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    *error = "cannot write '" + tmp + "': " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  // The rename replaces path in one step, so readers see either the old file or the new one; on
  // failure, the temporary file is removed.
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    *error = "cannot replace '" + path + "': " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

bool writeIntFile(const std::string& path, const std::vector<Module>& modules, std::string* error) {
  return writeFileReplacing(path, encodeIntFile(modules), error);
}

bool readIntFile(const std::string& path, std::vector<Module>* modules, std::string* error) {
  std::string bytes;
  // Refuses files over 256 MiB before any decoding starts.
  if (!readWholeFile(path, kMaxIntSize, &bytes, error)) return false;
  if (!decodeIntFile(bytes, modules, error)) {
    *error = "'" + path + "': " + *error;
    return false;
  }
  return true;
}

bool readIntModuleNames(const std::string& path, std::vector<std::string>* names, std::string* error) {
  // The head is small; reading the whole file keeps this simple and is cheap.
  std::string bytes;
  if (!readWholeFile(path, kMaxIntSize, &bytes, error)) return false;
  if (!decodeIntModuleNames(bytes, names, error)) {
    *error = "'" + path + "': " + *error;
    return false;
  }
  return true;
}

}  // namespace smi
