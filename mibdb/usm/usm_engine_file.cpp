/*
 * Keeps an engine's ID and its count of starts in a two-line text file, so that the count goes up
 * across runs. countStart reads the file with a size bound, parses it and checks it against the
 * wanted ID. When the file cannot be kept, it falls back to a given, random or host-based ID with
 * the count reset. It then adds one start and writes the text back through replaceEngineFile,
 * which puts a temporary file in place by renaming it. The hex helpers turn ID octets into the
 * file's text and back, and parse accepts nothing but the exact layout that text() writes.
 */
#include "mibdb/usm/usm_engine_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "mibdb/usm/usm_notification_receiver.h"

namespace usm {

namespace {

constexpr const char* kEngineIdKey = "engineID=";
constexpr const char* kBootsKey = "boots=";

// Each octet becomes two lowercase digits, high nibble first: octets 0x0a 0xff become "0aff".
std::string engineFileHex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : bytes) {
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

// Takes either case; an odd length, or any character that is not a hex digit, gives false. On
// failure *out may hold the octets decoded so far.
bool engineFileUnhex(const std::string& hex, std::string* out) {
  auto nibble = [](char c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
  };
  if (hex.size() % 2) return false;
  out->clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    *out += static_cast<char>(hi << 4 | lo);
  }
  return true;
}

// The file's bytes, at most `limit` + 1 of them (so that a longer file is
// told apart); false when it is missing, no regular file or unreadable.
bool readEngineFile(const std::string& path, size_t limit, std::string* bytes) {
  // With O_NONBLOCK, opening a FIFO does not hang waiting for a writer; fstat then rejects
  // anything that is not a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  bytes->clear();
  char buffer[1024];
  // Reading stops once the bytes pass `limit`, so an oversized file reaches parse longer than
  // kMaxFileBytes and is rejected there.
  while (ok && bytes->size() <= limit) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    // A zero return is end of file.
    if (n <= 0) break;
    bytes->append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return ok;
}

// Replaces the file (the one a symbolic link points at) with the text: a
// temporary file of its owner only in the same folder, flushed and renamed
// over it, so that a crash leaves the old file or the new one.
bool replaceEngineFile(const std::string& linkOrFile, const std::string& text, std::string* error) {
  std::string path = linkOrFile;
  // Resolving a symbolic link makes the rename replace the file it points at, not the link. When
  // realpath fails, as for a file not yet created, the given path is used.
  if (char* resolved = ::realpath(linkOrFile.c_str(), nullptr)) {
    path = resolved;
    std::free(resolved);
  }
  // The process ID and a counter shared by all calls make each temporary name distinct. O_EXCL
  // refuses an existing file, and a taken name is retried up to 100 times. Any other open error
  // stops at once.
  static std::atomic<unsigned> serial{0};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0 && errno != EEXIST) break;
  }
  // Reads errno when called, so it must run while errno still holds the failing call's cause.
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + " " + path + ": " + std::strerror(errno);
    return false;
  };
  if (fd < 0) return fail("cannot create a file beside");
  size_t done = 0;
  bool ok = true;
  while (ok && done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  // The data reaches the disk before the rename, so the name never points at a file whose contents
  // were lost.
  ok = ok && ::fsync(fd) == 0;
  // close runs even when writing already failed, so the descriptor is always released.
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    // errno is saved around unlink so that the message reports the write or rename error.
    const int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
    return fail(ok ? "cannot replace" : "cannot write");
  }
  return true;
}

}  // namespace

// An ID of octets 01 02 03 04 05 with boots 7 gives "engineID=0102030405\nboots=7\n".
std::string EngineStartFile::text() const {
  return kEngineIdKey + engineFileHex(engineId) + "\n" + kBootsKey + std::to_string(boots) + "\n";
}

bool EngineStartFile::parse(const std::string& text, EngineStartFile* out) {
  if (text.size() > kMaxFileBytes) return false;
  // Two lines; the last one's end may be missing.
  const std::string lines = !text.empty() && text.back() == '\n' ? text.substr(0, text.size() - 1) : text;
  const size_t firstEnd = lines.find('\n');
  // After dropping one trailing newline, exactly one newline must remain, so the text must hold
  // exactly two lines.
  if (firstEnd == std::string::npos || lines.find('\n', firstEnd + 1) != std::string::npos) return false;
  const std::string idLine = lines.substr(0, firstEnd);
  const std::string bootsLine = lines.substr(firstEnd + 1);
  const std::string idKey = kEngineIdKey, bootsKey = kBootsKey;
  if (idLine.compare(0, idKey.size(), idKey) != 0 || bootsLine.compare(0, bootsKey.size(), bootsKey) != 0)
    return false;
  EngineStartFile read;
  const std::string hex = idLine.substr(idKey.size());
  // More than 64 hex digits would be more than 32 octets, so such text is rejected before
  // decoding.
  if (hex.size() > 64 || !engineFileUnhex(hex, &read.engineId)) return false;
  if (read.engineId.size() < 5 || read.engineId.size() > 32) return false;
  const std::string digits = bootsLine.substr(bootsKey.size());
  // At most 10 digits keeps the int64_t sum below 10^10, so it cannot overflow before the
  // kMaxBoots check.
  if (digits.empty() || digits.size() > 10) return false;
  int64_t boots = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    boots = boots * 10 + (c - '0');
  }
  if (boots > kMaxBoots) return false;
  read.boots = static_cast<int32_t>(boots);
  *out = std::move(read);
  return true;
}

EngineStartFile EngineStartFile::countStart(const std::string& path, const std::string& engineId,
                                            std::string* error) {
  EngineStartFile engine;
  std::string bytes;
  // A given ID that differs from the file's counts as a new engine, so its count starts again.
  const bool kept = readEngineFile(path, kMaxFileBytes, &bytes) && parse(bytes, &engine) &&
                    (engineId.empty() || engine.engineId == engineId);
  if (!kept) {
    engine.engineId = engineId;
    if (engine.engineId.empty()) engine.engineId = randomEngineId();
    // Used only when the system gives no random bytes.
    if (engine.engineId.empty()) engine.engineId = stableEngineId("oidscope");
    engine.boots = 0;
  }
  // The count stays at kMaxBoots once it is reached.
  if (engine.boots < kMaxBoots) ++engine.boots;
  // A write failure only fills *error; the counted start is returned anyway.
  replaceEngineFile(path, engine.text(), error);
  return engine;
}

}  // namespace usm
