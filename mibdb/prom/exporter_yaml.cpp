/*
 * Writes PromModule values as snmp.yml text and splices them into an existing file.
 * FormatPromModule renders one module as a block. MergePromModule scans the unindented keys of the
 * existing text, replaces the lines of the module of the same name up to the next top-level key,
 * or appends the block. SavePromModule reads the current file, following a symlink, merges, and
 * writes the result through a mkstemp file that is fsynced and renamed over the target.
 */
#include "mibdb/prom/exporter_yaml.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Used only when the existing text is blank, ahead of the first block.
constexpr const char* kFileHead = "# Prometheus SNMP exporter modules\n";

// A double-quoted YAML scalar: quotes, backslashes, control characters and
// bytes outside ASCII escaped, so that any MIB text stays one valid line.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  char escape[8];
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      // Example: a tab (0x09) becomes \x09; each escape is four characters plus the terminating
      // NUL, which fits the eight-byte buffer.
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// An empty list writes nothing, not even its key; items go unquoted at the same two-space depth as
// the key.
void writeList(std::ostringstream& out, const char* key, const std::vector<std::string>& items) {
  if (items.empty()) return;
  out << "  " << key << ":\n";
  for (const std::string& item : items) out << "  - " << item << "\n";
}

void writeAuth(std::ostringstream& out, const PromAgent& agent) {
  out << "  auth:\n";
  // Versions other than 3 write only the community; the user settings are left out.
  if (agent.version != 3) {
    out << "    community: " << quoted(agent.community) << "\n";
    return;
  }
  const PromUser& u = agent.user;
  out << "    username: " << quoted(u.userName) << "\n";
  out << "    security_level: " << (u.securityLevel.empty() ? "noAuthNoPriv" : u.securityLevel) << "\n";
  // The password is written only when an authentication protocol is set, and the privacy password
  // only with a privacy protocol.
  if (!u.authProtocol.empty()) {
    out << "    password: " << quoted(u.authPassword) << "\n";
    out << "    auth_protocol: " << u.authProtocol << "\n";
  }
  if (!u.privProtocol.empty()) {
    out << "    priv_protocol: " << u.privProtocol << "\n";
    out << "    priv_password: " << quoted(u.privPassword) << "\n";
  }
  if (!u.contextName.empty()) out << "    context_name: " << quoted(u.contextName) << "\n";
}

// The key of a line that starts a top-level mapping entry, or empty.
std::string topLevelKey(const std::string& line) {
  // Empty, indented, comment and sequence lines start no top-level entry.
  if (line.empty() || line[0] == ' ' || line[0] == '\t' || line[0] == '#' || line[0] == '-') return {};
  std::string key;
  // A quoted key runs to the next matching quote, which must be followed directly by a colon;
  // otherwise the line gives no key.
  if (line[0] == '"' || line[0] == '\'') {
    const size_t end = line.find(line[0], 1);
    if (end == std::string::npos) return {};
    key = line.substr(1, end - 1);
    return line.compare(end + 1, 1, ":") == 0 ? key : std::string();
  }
  // An unquoted key is everything before the first colon with trailing spaces dropped, so "name
  // :" gives name; a line with no colon gives empty.
  const size_t colon = line.find(':');
  if (colon == std::string::npos) return {};
  key = line.substr(0, colon);
  while (!key.empty() && key.back() == ' ') key.pop_back();
  return key;
}

bool readWhole(const std::string& path, std::string* text) {
  std::error_code ec;
  // A missing file counts as empty text and succeeds; only an error from the existence check
  // fails.
  if (!std::filesystem::exists(path, ec)) return !ec;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *text = s.str();
  return !in.bad();
}

}  // namespace

std::string FormatPromModule(const PromModule& module) {
  std::ostringstream out;
  out << module.name << ":\n";
  writeList(out, "walk", module.walk);
  writeList(out, "get", module.get);
  out << "  metrics:\n";
  for (const PromMetric& m : module.metrics) {
    out << "  - name: " << m.name << "\n";
    out << "    oid: " << m.oid << "\n";
    out << "    type: " << m.type << "\n";
    out << "    help: " << quoted(m.help) << "\n";
    if (!m.indexes.empty()) {
      out << "    indexes:\n";
      for (const PromIndex& i : m.indexes) {
        out << "    - labelname: " << i.labelName << "\n";
        out << "      type: " << i.type << "\n";
        // fixed_size appears only when non-zero, and implied only when set.
        if (i.fixedSize) out << "      fixed_size: " << i.fixedSize << "\n";
        if (i.implied) out << "      implied: true\n";
      }
    }
    if (!m.lookups.empty()) {
      out << "    lookups:\n";
      for (const PromLookup& l : m.lookups) {
        out << "    - labels:\n";
        for (const std::string& label : l.labels) out << "      - " << label << "\n";
        out << "      labelname: " << l.labelName << "\n";
        out << "      oid: " << l.oid << "\n";
        out << "      type: " << l.type << "\n";
      }
    }
    if (!m.enumValues.empty()) {
      out << "    enum_values:\n";
      for (const auto& [value, label] : m.enumValues) out << "      " << value << ": " << quoted(label) << "\n";
    }
  }
  const PromAgent& a = module.agent;
  out << "  version: " << a.version << "\n";
  out << "  max_repetitions: " << a.maxRepetitions << "\n";
  out << "  retries: " << a.retries << "\n";
  // The seconds get an "s" suffix, so 5 is written as 5s.
  out << "  timeout: " << a.timeoutSeconds << "s\n";
  writeAuth(out, a);
  return out.str();
}

bool MergePromModule(const std::string& existing, const std::string& moduleName, const std::string& block,
                     std::string* merged, std::string* error) {
  std::vector<std::string> lines;
  std::istringstream in(existing);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  constexpr size_t kNone = std::string::npos;
  size_t start = kNone, end = kNone;
  bool anyModule = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string key = topLevelKey(lines[i]);
    if (key.empty()) continue;
    // These keys mark the newer layout; the merge is refused rather than mixing the two layouts in
    // one file.
    if (key == "modules" || key == "auths") {
      *error = "the file has a \"" + key + ":\" section, which this exporter version does not read";
      return false;
    }
    anyModule = true;
    // The first key equal to moduleName starts the block, and the next top-level key after it ends
    // it; a later entry of the same name stays as it is.
    if (start == kNone && key == moduleName)
      start = i;
    else if (start != kNone && end == kNone)
      end = i;
  }
  // Text that is blank is replaced by the file head and the block; text with only comments goes to
  // the append path instead.
  if (!anyModule && existing.find_first_not_of(" \t\r\n") == std::string::npos) {
    *merged = kFileHead + block;
    return true;
  }
  std::string out;
  // With no module of that name, the block is appended, after a newline when the text lacks a
  // final one.
  if (start == kNone) {
    out = existing;
    if (!out.empty() && out.back() != '\n') out += '\n';
    *merged = out + block;
    return true;
  }
  // When the module is the last one, its block runs to the end of the text.
  if (end == kNone) end = lines.size();
  // Comments and blank lines just above the next module stay with it.
  while (end > start + 1 && (lines[end - 1].empty() || lines[end - 1][0] == '#')) --end;
  // Lines are rejoined with "\n", so the merged text always ends in a newline.
  for (size_t i = 0; i < start; ++i) out += lines[i] + "\n";
  out += block;
  for (size_t i = end; i < lines.size(); ++i) out += lines[i] + "\n";
  *merged = std::move(out);
  return true;
}

bool SavePromModule(const std::string& path, const PromModule& module, std::string* error) {
  std::error_code ec;
  // A symlink is resolved so that the rename replaces the file it points to rather than the link;
  // when resolution fails, the link path itself is used.
  std::string target = path;
  if (std::filesystem::is_symlink(path, ec)) {
    const auto resolved = std::filesystem::weakly_canonical(path, ec);
    if (!ec) target = resolved.string();
  }
  std::string existing;
  if (!readWhole(target, &existing)) {
    *error = "cannot read " + target + ": " + std::strerror(errno);
    return false;
  }
  std::string text;
  if (!MergePromModule(existing, module.name, FormatPromModule(module), &text, error)) return false;
  // The temporary file sits beside the target so the rename stays in one directory; mkstemp
  // replaces the six X characters in place.
  std::string temp = target + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    *error = "cannot create a file beside " + target + ": " + std::strerror(errno);
    return false;
  }
  // The owner-only mode is set before any text reaches the file.
  bool ok = fchmod(fd, S_IRUSR | S_IWUSR) == 0;
  // write may take only part of the text: the loop resumes at done, retries on EINTR, and stops on
  // a zero or failed write.
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += size_t(n);
  }
  ok = ok && fsync(fd) == 0;
  // errno is saved before close, so a write or fsync error is reported rather than whatever close
  // leaves.
  const int saved = errno;
  ok = close(fd) == 0 && ok;
  // On any failure the temporary file is removed; a rename failure is reported with the rename's
  // errno.
  if (!ok || std::rename(temp.c_str(), target.c_str()) != 0) {
    *error = "cannot write " + target + ": " + std::strerror(ok ? errno : saved);
    unlink(temp.c_str());
    return false;
  }
  return true;
}
