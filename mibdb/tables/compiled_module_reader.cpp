#include "mibdb/tables/compiled_module_reader.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

constexpr char kMagic[8] = {'S', 'M', 'I', 'I', 'N', 'T', '\r', '\n'};
constexpr uint32_t kVersion = 2;  // the newest; version 1 lacks the module's lastUpdated
// The largest file and the deepest syntax nesting mibcomp's own reader takes.
constexpr size_t kMaxFileSize = 256u << 20;
constexpr int kMaxSyntaxDepth = 32;
// Kinds and forms beyond these are a damaged file.
constexpr uint8_t kLastDefinitionKind = 12;
constexpr uint8_t kLastSyntaxForm = 3;

// Reads little-endian fields; once a read runs past the end every later one
// gives nothing and failed() stays true.
class FieldReader {
 public:
  explicit FieldReader(std::string_view bytes) : bytes_(bytes) {}
  bool failed() const { return failed_; }
  size_t remaining() const { return bytes_.size() - at_; }

  void fail() { failed_ = true; }
  bool need(size_t n) {
    if (!failed_ && n > remaining()) failed_ = true;
    return !failed_;
  }
  uint8_t u8() { return need(1) ? static_cast<uint8_t>(bytes_[at_++]) : 0; }
  uint8_t flag() {
    const uint8_t v = u8();
    if (v > 1) failed_ = true;
    return v;
  }
  uint32_t u32() {
    if (!need(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(static_cast<uint8_t>(bytes_[at_ + size_t(i)])) << (8 * i);
    at_ += 4;
    return v;
  }
  void skip(size_t n) {
    if (need(n)) at_ += n;
  }
  std::string str() {
    const uint32_t n = u32();
    if (!need(n)) return {};
    std::string s(bytes_.substr(at_, n));
    at_ += n;
    return s;
  }
  void skipStr() { skip(u32()); }
  void skipOptStr() {
    if (flag()) skipStr();
  }
  void skipPos() { skip(8); }
  // A count of elements of at least minSize bytes each, checked against what remains.
  uint32_t count(size_t minSize) {
    const uint32_t n = u32();
    if (!failed_ && uint64_t(n) * minSize > remaining()) failed_ = true;
    return failed_ ? 0 : n;
  }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
  bool failed_ = false;
};

// syntax = u8 form, str name, u32 n x (str name, i64 value), str constraint,
//          str tag, u32 n x (str member, syntax), pos
void readSyntax(FieldReader& r, std::string* name, std::string* constraint, int depth) {
  if (depth > kMaxSyntaxDepth || r.u8() > kLastSyntaxForm) {
    r.fail();
    return;
  }
  std::string ownName = r.str();
  for (uint32_t n = r.count(12), i = 0; i < n && !r.failed(); ++i) {
    r.skipStr();
    r.skip(8);
  }
  std::string ownConstraint = r.str();
  r.skipStr();  // tag
  for (uint32_t n = r.count(4 + 1 + 4 * 5 + 8), i = 0; i < n && !r.failed(); ++i) {
    r.skipStr();
    readSyntax(r, nullptr, nullptr, depth + 1);
  }
  r.skipPos();
  if (name) *name = std::move(ownName);
  if (constraint) *constraint = std::move(ownConstraint);
}

// definition = u8 kind, str name, pos, u32 n x (str name, u8 hasNumber, u32 number),
//              u32 trapNumber, u8 hasSyntax, [syntax], str access, str status,
//              optstr description, optstr reference, optstr units, optstr displayHint,
//              str defval, u32 n x (str name, u8 implied), str augments, u32 n x str
void readDefinition(FieldReader& r, CompiledDefinition& d) {
  if (r.u8() > kLastDefinitionKind) r.fail();
  d.name = r.str();
  r.skipPos();
  for (uint32_t n = r.count(9), i = 0; i < n && !r.failed(); ++i) {
    r.skipStr();
    r.flag();
    r.skip(4);
  }
  r.skip(4);  // trap number
  d.hasSyntax = r.flag() != 0;
  if (d.hasSyntax) readSyntax(r, &d.syntaxName, &d.syntaxConstraint, 0);
  r.skipStr();  // access
  r.skipStr();  // status
  for (int i = 0; i < 4; ++i) r.skipOptStr();  // description, reference, units, display hint
  r.skipStr();  // defval
  for (uint32_t n = r.count(5), i = 0; i < n && !r.failed(); ++i) {
    CompiledIndexItem item;
    item.name = r.str();
    item.implied = r.flag() != 0;
    d.index.push_back(std::move(item));
  }
  d.augments = r.str();
  for (uint32_t n = r.count(4), i = 0; i < n && !r.failed(); ++i) r.skipStr();
}

// magic, u32 version, u32 count, count x str (the module names)
bool readHead(FieldReader& r, std::vector<std::string>* names, uint32_t* version = nullptr) {
  if (!r.need(sizeof kMagic)) return false;
  for (char c : kMagic)
    if (static_cast<char>(r.u8()) != c) return false;
  uint32_t v = r.u32();
  if (v < 1 || v > kVersion) return false;
  if (version) *version = v;
  for (uint32_t n = r.count(4), i = 0; i < n && !r.failed(); ++i) names->push_back(r.str());
  return !r.failed();
}

bool readFile(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0 || uint64_t(size) > kMaxFileSize) return false;
  in.seekg(0);
  bytes->assign(std::istreambuf_iterator<char>(in), {});
  return bytes->size() == size_t(size);
}

}  // namespace

bool ReadCompiledModuleNames(const std::string& path, std::vector<std::string>* names) {
  names->clear();
  std::string bytes;
  if (!readFile(path, &bytes)) return false;
  FieldReader r(bytes);
  if (readHead(r, names)) return true;
  names->clear();
  return false;
}

bool DecodeCompiledModules(std::string_view bytes, std::vector<CompiledModule>* modules) {
  modules->clear();
  FieldReader r(bytes);
  std::vector<std::string> names;
  uint32_t version = 0;
  if (!readHead(r, &names, &version)) return false;
  // module = str name, str sourcePath, pos, u8 smiV2, str lastUpdated (version 2),
  //          u32 n x import, u32 n x definition
  // import = str module, pos, u32 n x (str symbol, pos)
  for (size_t m = 0; m < names.size() && !r.failed(); ++m) {
    CompiledModule module;
    module.name = r.str();
    r.skipStr();
    r.skipPos();
    r.flag();
    if (version >= 2) r.skipStr();
    for (uint32_t n = r.count(16), i = 0; i < n && !r.failed(); ++i) {
      r.skipStr();
      r.skipPos();
      for (uint32_t k = r.count(12), s = 0; s < k && !r.failed(); ++s) {
        r.skipStr();
        r.skipPos();
      }
    }
    for (uint32_t n = r.count(1 + 4 + 8), i = 0; i < n && !r.failed(); ++i) {
      CompiledDefinition d;
      readDefinition(r, d);
      module.definitions.push_back(std::move(d));
    }
    if (module.name != names[m]) r.fail();
    modules->push_back(std::move(module));
  }
  if (r.failed() || r.remaining() != 0) {
    modules->clear();
    return false;
  }
  return true;
}

bool ReadCompiledModules(const std::string& path, std::vector<CompiledModule>* modules) {
  modules->clear();
  std::string bytes;
  return readFile(path, &bytes) && DecodeCompiledModules(bytes, modules);
}
