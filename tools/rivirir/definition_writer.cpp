#include "tools/rivirir/definition_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string_view>

#include "compiler/smi/int_format.h"
#include "compiler/smi/lexer.h"
#include "compiler/smi/source_file.h"
#include "mibdb/defs/definition_file.h"
#include "tools/rivirir/linker.h"

namespace rivirir {

namespace {

// The largest database read back for its fingerprint.
constexpr size_t kMaxDatabaseSize = size_t(1) << 30;

bool isKeywordType(const std::string& n) {
  return n == "INTEGER" || n == "OCTET STRING" || n == "OBJECT IDENTIFIER" || n == "BITS" ||
         n == "BIT STRING" || n == "NULL";
}

std::string trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const size_t last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

DefinitionKind kindOf(smi::DefKind k) {
  switch (k) {
    case smi::DefKind::ValueAssignment: return DefinitionKind::kValue;
    case smi::DefKind::ObjectType: return DefinitionKind::kObjectType;
    case smi::DefKind::ModuleIdentity: return DefinitionKind::kModuleIdentity;
    case smi::DefKind::ObjectIdentity: return DefinitionKind::kObjectIdentity;
    case smi::DefKind::NotificationType: return DefinitionKind::kNotificationType;
    case smi::DefKind::TrapType: return DefinitionKind::kTrapType;
    case smi::DefKind::ObjectGroup: return DefinitionKind::kObjectGroup;
    case smi::DefKind::NotificationGroup: return DefinitionKind::kNotificationGroup;
    case smi::DefKind::ModuleCompliance: return DefinitionKind::kModuleCompliance;
    case smi::DefKind::AgentCapabilities: return DefinitionKind::kAgentCapabilities;
    case smi::DefKind::TextualConvention: return DefinitionKind::kTextualConvention;
    case smi::DefKind::TypeAssignment:
    case smi::DefKind::Macro: break;
  }
  return DefinitionKind::kTypeAssignment;
}

class EntryBuilder {
 public:
  explicit EntryBuilder(ModuleCatalog& catalog) : linker_(catalog, quiet_) {}

  // Follows a syntax through the conventions it names down to the SMI type,
  // taking the first constraint, labels and display hint met on the way.
  void resolve(LoadedModule& m, const smi::Syntax& s, DefinitionEntry& e, int depth) {
    switch (s.form) {
      case smi::Syntax::Form::Sequence: e.syntax = "SEQUENCE"; return;
      case smi::Syntax::Form::SequenceOf: e.syntax = "SEQUENCE OF " + s.name; return;
      case smi::Syntax::Form::Choice:
        if (!s.members.empty() && depth < kMaxConventionDepth) resolve(m, *s.members.front().syntax, e, depth + 1);
        return;
      case smi::Syntax::Form::Named: break;
    }
    if (e.constraint.empty()) e.constraint = s.constraint;
    if (e.labels.empty())
      for (const auto& item : s.items) e.labels.emplace_back(item.name, item.value);
    if (isKeywordType(s.name)) {
      e.syntax = s.name;
      return;
    }
    TypeRef t = linker_.findType(m, s.name, s.where);
    if (t.def && t.def->syntax && !t.module->baseSmi && depth < kMaxConventionDepth) {
      // A row's type is the SEQUENCE it names, no convention.
      if (t.def->syntax->form == smi::Syntax::Form::Sequence ||
          t.def->syntax->form == smi::Syntax::Form::SequenceOf) {
        resolve(*t.module, *t.def->syntax, e, depth + 1);
        return;
      }
      if (depth == 0 && e.convention.empty()) e.convention = s.name;
      if (e.displayHint.empty() && t.def->displayHint) e.displayHint = *t.def->displayHint;
      resolve(*t.module, *t.def->syntax, e, depth + 1);
      return;
    }
    e.syntax = s.name;
  }

  DefinitionEntry entryFor(LoadedModule& m, const smi::Definition& d) {
    DefinitionEntry e;
    e.kind = kindOf(d.kind);
    e.name = d.name;
    if (d.syntax) {
      if (d.kind == smi::DefKind::TextualConvention && d.displayHint) e.displayHint = *d.displayHint;
      resolve(m, *d.syntax, e, 0);
    }
    e.access = d.access;
    e.status = d.status;
    e.units = d.units.value_or("");
    e.reference = d.reference.value_or("");
    e.defval = trimmed(d.defval);
    for (const auto& item : d.index) e.index.push_back({item.name, item.implied});
    e.augments = d.augments;
    e.objects = d.objects;
    if (d.kind == smi::DefKind::TrapType) {
      if (!d.oid.empty()) e.enterprise = d.oid.back().name;
      e.trapNumber = d.trapNumber;
    }
    return e;
  }

 private:
  smi::DiagnosticSink quiet_;  // the database's build has reported every problem already
  Linker linker_;
};

// LAST-UPDATED and ORGANIZATION of the module's MODULE-IDENTITY, read from
// its source file; left empty when the file is gone or says nothing.
void readModuleIdentity(const smi::Module& module, DefinitionModule& out) {
  smi::SourceFile file("", "");
  std::string error;
  if (module.sourcePath.empty() || !smi::SourceFile::load(module.sourcePath, &file, &error)) return;
  smi::DiagnosticSink quiet;
  std::vector<smi::Token> tokens = smi::Lexer(file, quiet).tokenize();
  // The file may hold several modules: this one's part starts at its name
  // followed by DEFINITIONS.
  size_t i = 0;
  for (; i + 1 < tokens.size(); ++i)
    if (tokens[i].spelling == module.name && tokens[i + 1].isKeyword("DEFINITIONS")) break;
  for (; i < tokens.size() && !tokens[i].isKeyword("END"); ++i) {
    if (!tokens[i].isKeyword("MODULE-IDENTITY")) continue;
    for (size_t j = i + 1; j + 1 < tokens.size() && !tokens[j].is(smi::TokenKind::Assign); ++j) {
      if (!tokens[j + 1].is(smi::TokenKind::String)) continue;
      if (tokens[j].isKeyword("LAST-UPDATED")) out.lastUpdated = std::string(tokens[j + 1].stringValue());
      if (tokens[j].isKeyword("ORGANIZATION")) out.organization = std::string(tokens[j + 1].stringValue());
    }
    return;
  }
}

// Size and hash of the database just written, read in blocks.
bool hashDatabase(const std::string& path, uint64_t* size, uint64_t* hash, std::string* error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    *error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  uint64_t h = kDefinitionHashStart, n = 0;
  char block[65536];
  for (size_t got; (got = std::fread(block, 1, sizeof block, f)) > 0;) {
    h = DefinitionHashMore(h, std::string_view(block, got));
    n += got;
  }
  const bool ok = !std::ferror(f) && n <= kMaxDatabaseSize;
  std::fclose(f);
  if (!ok) {
    *error = "cannot read " + path;
    return false;
  }
  *size = n;
  *hash = h;
  return true;
}


// Whether a definition has an entry of its own in the definitions file.
bool hasEntry(const smi::Definition& d) {
  if (d.kind == smi::DefKind::Macro) return false;
  return d.kind != smi::DefKind::TypeAssignment || (d.syntax && d.syntax->form == smi::Syntax::Form::Named);
}

// A file written in pieces under a temporary name, put in place by commit().
class PieceFile {
 public:
  explicit PieceFile(std::string path) : path_(std::move(path)), temp_(path_ + ".tmp" + std::to_string(::getpid())) {
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) error_ = "cannot create '" + temp_ + "': " + std::strerror(errno);
  }
  ~PieceFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(temp_.c_str());
  }
  PieceFile(const PieceFile&) = delete;
  PieceFile& operator=(const PieceFile&) = delete;

  void write(std::string_view bytes) {
    size_t done = 0;
    while (error_.empty() && done < bytes.size()) {
      ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) error_ = "cannot write '" + temp_ + "': " + std::strerror(n < 0 ? errno : EIO);
      else done += size_t(n);
    }
  }
  bool commit(std::string* error) {
    if (error_.empty() && ::fsync(fd_) != 0) error_ = "cannot write '" + temp_ + "': " + std::strerror(errno);
    const int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0 && error_.empty())
      error_ = "cannot write '" + temp_ + "': " + std::strerror(errno);
    if (error_.empty() && ::rename(temp_.c_str(), path_.c_str()) != 0)
      error_ = "cannot replace '" + path_ + "': " + std::strerror(errno);
    committed_ = error_.empty();
    if (!committed_) *error = error_;
    return committed_;
  }

 private:
  std::string path_, temp_, error_;
  int fd_ = -1;
  bool committed_ = false;
};

}  // namespace

bool writeDefinitionFile(ModuleCatalog& catalog, const std::string& databasePath, std::string* error) {
  DefinitionFile head;
  if (!hashDatabase(databasePath, &head.dbSize, &head.dbHash, error)) return false;
  // First the modules and how many entries follow (one per name and
  // module), then each module's entries, built and written one module at a
  // time: the file's entries are never all held at once.
  size_t entryCount = 0;
  for (const auto& mp : catalog.modules()) {
    const LoadedModule& m = *mp;
    DefinitionModule module;
    module.name = m.ast.name;
    module.smiV2 = m.ast.smiV2;
    readModuleIdentity(m.ast, module);
    head.modules.push_back(std::move(module));
    std::set<std::string_view> names;
    for (const auto& d : m.ast.definitions)
      if (hasEntry(d)) names.insert(d.name);
    entryCount += names.size();
  }
  if (entryCount > UINT32_MAX) {
    *error = "too many definitions";
    return false;
  }
  PieceFile out(DefinitionFilePath(databasePath));
  out.write(EncodeDefinitionHead(head, uint32_t(entryCount)));

  EntryBuilder builder(catalog);
  std::string piece;
  // Module 0 of the database is the built-in base; the companion lists the
  // loaded modules only, found by name.
  uint32_t index = 0;
  for (const auto& mp : catalog.modules()) {
    LoadedModule& m = *mp;
    std::map<std::string, DefinitionEntry> byName;  // the first definition of a name stays
    for (const auto& d : m.ast.definitions) {
      if (!hasEntry(d) || byName.count(d.name)) continue;
      DefinitionEntry e = builder.entryFor(m, d);
      e.module = index;
      byName.emplace(d.name, std::move(e));
    }
    for (const auto& [name, e] : byName) EncodeDefinitionEntry(e, &piece);
    if (piece.size() >= 64 * 1024) {
      out.write(piece);
      piece.clear();
    }
    ++index;
  }
  out.write(piece);
  return out.commit(error);
}

}  // namespace rivirir
