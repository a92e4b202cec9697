#include "workspace/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

std::string Describe(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// Closes a descriptor on every way out.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

FileReadStatus ReadWholeFile(const std::string& path, std::string& bytes, std::string& error, size_t maxBytes) {
  bytes.clear();
  Fd f;
  f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (f.fd < 0) {
    const bool missing = errno == ENOENT || errno == ENOTDIR;
    error = Describe("cannot open", path);
    return missing ? FileReadStatus::kMissing : FileReadStatus::kCannotOpen;
  }
  struct stat st {};
  if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = path + " is not a regular file";
    return FileReadStatus::kCannotOpen;
  }
  auto tooLarge = [&] {
    bytes.clear();
    bytes.shrink_to_fit();
    error = path + " is larger than " +
            (maxBytes >= (1u << 20) && maxBytes % (1u << 20) == 0 ? std::to_string(maxBytes >> 20) + " MiB" : std::to_string(maxBytes) + " bytes");
    return FileReadStatus::kTooLarge;
  };
  if (st.st_size > 0 && static_cast<uintmax_t>(st.st_size) > maxBytes) return tooLarge();
  // The size is only a hint: read to the end, whatever it is by then.
  if (st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(f.fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = Describe("cannot read", path);
      bytes.clear();
      return FileReadStatus::kReadError;
    }
    if (static_cast<size_t>(n) > maxBytes - bytes.size()) return tooLarge();
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return FileReadStatus::kOk;
}

bool ResolveLinks(const std::string& path, std::string& resolved, std::string& error) {
  // As many links as the kernel follows itself before it gives up (ELOOP).
  constexpr int kMaxLinks = 40;
  std::string current = path;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      resolved = current;
      return true;
    }
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 0) + 256, '\0');
    const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<size_t>(n) >= target.size()) {
      error = Describe("cannot read the link", current);
      return false;
    }
    target.resize(static_cast<size_t>(n));
    // A relative target is relative to the link's own folder.
    current = (!target.empty() && target[0] == '/') ? target : FolderOf(current) + "/" + target;
  }
  error = "too many symbolic links in " + path;
  return false;
}

bool KeepCopyBeside(const std::string& path, std::string& copyPath, std::string& error) {
  std::string file;
  if (!ResolveLinks(path, file, error)) return false;
  copyPath = path + kKeptCopySuffix;
  ::unlink(copyPath.c_str());
  // A second name for the old file needs no permission to read it; where
  // the file system has no hard links, its bytes are copied.
  if (::link(file.c_str(), copyPath.c_str()) == 0) return true;
  std::string bytes;
  if (ReadWholeFile(file, bytes, error) != FileReadStatus::kOk) {
    // Not even readable: it is moved aside, so nothing overwrites it.
    if (::rename(file.c_str(), copyPath.c_str()) == 0) return true;
    error = Describe("cannot keep a copy of", path);
    return false;
  }
  return ReplaceFile(copyPath, bytes, error);
}

bool ReplaceFile(const std::string& linkOrFile, const std::string& bytes, std::string& error) {
  // Saving through a link replaces the file it points at; renaming over the
  // link would turn it into a regular file and leave the target old.
  std::string path;
  if (!ResolveLinks(linkOrFile, path, error)) return false;

  // A new file gets the usual permissions (0666 less the umask); a replaced
  // file keeps its own.
  struct stat old {};
  const bool replacing = ::stat(path.c_str(), &old) == 0;
  const mode_t mode = replacing ? (old.st_mode & 07777) : 0666;

  static std::atomic<unsigned> serial{0};
  std::string tempName;
  Fd f;
  for (int attempt = 0; attempt < 100 && f.fd < 0; ++attempt) {
    tempName = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    f.fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (f.fd < 0 && errno != EEXIST) break;
  }
  if (f.fd < 0) {
    error = Describe("cannot create a file in the folder of", path);
    return false;
  }
  auto fail = [&](const char* what) {
    error = Describe(what, path);
    ::unlink(tempName.c_str());
    return false;
  };
  if (replacing && ::fchmod(f.fd, mode) != 0) return fail("cannot set the permissions for");

  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(f.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("cannot write");
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(f.fd) != 0) return fail("cannot flush");
  const int fd = f.fd;
  f.fd = -1;
  if (::close(fd) != 0) return fail("cannot write");
  if (::rename(tempName.c_str(), path.c_str()) != 0) return fail("cannot replace");

  // Make the rename itself durable; the data is already safe either way.
  Fd dir;
  dir.fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir.fd >= 0) ::fsync(dir.fd);
  return true;
}
