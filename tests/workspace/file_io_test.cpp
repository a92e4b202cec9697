// Replacing a data file: a failure at any step leaves the old file byte for
// byte and no temporary file behind; a success keeps the old permissions.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "workspace/file_io.h"
#include "archive_bytes.h"

using namespace archive_bytes;

namespace {

std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Lowers the file-size limit so that writing more than `bytes` fails with
// EFBIG, as a full disk would fail it.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = old_;
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  sighandler_t oldHandler_;
};

TEST(ReplaceFile, FailureLeavesTheOldFileAndNoTemporaryFile) {
  ScratchFolder scratch;
  const std::string path = scratch.file("data.bin");
  WriteFile(path, "old contents");
  std::filesystem::create_directory(scratch.file("folder"));

  std::string error;
  {
    FileSizeLimit limit(16);
    EXPECT_FALSE(ReplaceFile(path, std::string(100, 'n'), error));
  }
  EXPECT_NE(error.find("data.bin"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(path), "old contents");

  error.clear();
  EXPECT_FALSE(ReplaceFile(scratch.file("folder"), "x", error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(std::filesystem::is_directory(scratch.file("folder")));

  EXPECT_FALSE(ReplaceFile(scratch.file("absent/data.bin"), "x", error));

  EXPECT_EQ(Names(scratch.path()), (std::vector<std::string>{"data.bin", "folder"}));
}

TEST(ReplaceFile, SuccessReplacesContentsAndKeepsPermissions) {
  ScratchFolder scratch;
  const std::string path = scratch.file("data.bin");
  WriteFile(path, "a much longer old text than the new one");
  ::chmod(path.c_str(), 0640);
  std::string error;
  ASSERT_TRUE(ReplaceFile(path, "new", error)) << error;
  EXPECT_EQ(ReadFile(path), "new");
  struct stat st {};
  ::stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  const mode_t mask = ::umask(022);
  ASSERT_TRUE(ReplaceFile(scratch.file("fresh.bin"), "", error)) << error;
  ::umask(mask);
  ::stat(scratch.file("fresh.bin").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_EQ(Names(scratch.path()), (std::vector<std::string>{"data.bin", "fresh.bin"}));
}

}  // namespace
