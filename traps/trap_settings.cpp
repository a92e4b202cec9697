/*
 * Reads and writes the trap log's port setting, a single "port=N" line. A missing file leaves the
 * port unchanged, while an unreadable, oversized or malformed one makes Load fail.
 */
#include "traps/trap_settings.h"

#include "workspace/file_io.h"

uint16_t CTrapSettings::ParsePort(const std::string& text) {
  std::string line = text;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
  const std::string key = "port=";
  // Trailing spaces and line ends are dropped, but the text must begin exactly with "port="; 0
  // means it could not be read.
  if (line.compare(0, key.size(), key) != 0) return 0;
  std::string digits = line.substr(key.size());
  // At most five digits keeps the value within 99999 before the range check.
  if (digits.empty() || digits.size() > 5) return 0;
  unsigned long value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<unsigned long>(c - '0');
  }
  return value >= 1 && value <= 65535 ? static_cast<uint16_t>(value) : 0;
}

bool CTrapSettings::Load(const std::string& path) {
  std::string bytes;
  std::string error;
  FileReadStatus status = ReadWholeFile(path, bytes, error);
  // A missing file is not an error: the port keeps its default.
  if (status == FileReadStatus::kMissing) return true;
  if (status != FileReadStatus::kOk || bytes.size() > kMaxFileBytes) return false;
  uint16_t value = ParsePort(bytes);
  if (value == 0) return false;
  port = value;
  return true;
}

bool CTrapSettings::Save(const std::string& path, std::string* error) const {
  std::string message;
  bool ok = ReplaceFile(path, "port=" + std::to_string(port) + "\n", message);
  if (!ok && error) *error = message;
  return ok;
}
