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

// Saving through a symbolic link replaces the file the link points at, with
// that file's permissions, and the link stays a link: relative and absolute
// links, a chain of two, and a link whose target does not exist yet.
TEST(ReplaceFile, ALinkIsFollowedToTheFileItNames) {
  ScratchFolder scratch;
  std::filesystem::create_directory(scratch.file("real"));
  const std::string target = scratch.file("real/work.mgt");
  WriteFile(target, "old");
  ::chmod(target.c_str(), 0600);
  std::filesystem::create_symlink("real/work.mgt", scratch.file("relative.mgt"));
  std::filesystem::create_symlink(target, scratch.file("absolute.mgt"));
  std::filesystem::create_symlink("relative.mgt", scratch.file("chain.mgt"));
  std::filesystem::create_symlink("real/new.mgt", scratch.file("dangling.mgt"));

  for (const char* link : {"relative.mgt", "absolute.mgt", "chain.mgt"}) {
    SCOPED_TRACE(link);
    std::string error;
    const std::string contents = std::string("saved through ") + link;
    ASSERT_TRUE(ReplaceFile(scratch.file(link), contents, error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(scratch.file(link)));
    EXPECT_EQ(ReadFile(target), contents);
    struct stat st {};
    ::stat(target.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  std::string error;
  ASSERT_TRUE(ReplaceFile(scratch.file("dangling.mgt"), "first", error)) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(scratch.file("dangling.mgt")));
  EXPECT_EQ(ReadFile(scratch.file("real/new.mgt")), "first");
  EXPECT_EQ(Names(scratch.file("real")), (std::vector<std::string>{"new.mgt", "work.mgt"}));

  // A loop of links is refused and changes nothing.
  std::filesystem::create_symlink("loop-b", scratch.file("loop-a"));
  std::filesystem::create_symlink("loop-a", scratch.file("loop-b"));
  EXPECT_FALSE(ReplaceFile(scratch.file("loop-a"), "x", error));
  EXPECT_TRUE(std::filesystem::is_symlink(scratch.file("loop-a")));
}

TEST(ReadWholeFile, AMissingFileIsToldFromOneThatCannotBeRead) {
  ScratchFolder scratch;
  std::filesystem::create_directory(scratch.file("folder"));
  WriteFile(scratch.file("file"), "x");
  const struct {
    const char* name;
    FileReadStatus status;
  } cases[] = {{"absent", FileReadStatus::kMissing},
               {"file/below", FileReadStatus::kMissing},
               {"folder", FileReadStatus::kCannotOpen},
               {"file", FileReadStatus::kOk}};
  for (const auto& c : cases) {
    std::string bytes, error;
    EXPECT_EQ(ReadWholeFile(scratch.file(c.name), bytes, error), c.status) << c.name;
  }
  // A bound on the size: a larger file is not read.
  std::string bytes = "old", error;
  EXPECT_EQ(ReadWholeFile(scratch.file("file"), bytes, error, 1), FileReadStatus::kOk);
  EXPECT_EQ(bytes, "x");
  EXPECT_EQ(ReadWholeFile(scratch.file("file"), bytes, error, 0), FileReadStatus::kTooLarge);
  EXPECT_EQ(bytes, "");
  EXPECT_EQ(error, scratch.file("file") + " is larger than 0 bytes");
}

// A file that was not read whole is kept beside itself, one copy: the old
// copy is replaced, the original stays where it is.
TEST(KeepCopyBeside, KeepsOneCopyOfTheOldBytes) {
  ScratchFolder scratch;
  const std::string path = scratch.file("IntFiles.Dat");
  WriteFile(path + kKeptCopySuffix, "an older copy");
  WriteFile(path, "damaged bytes");
  std::string copy, error;
  ASSERT_TRUE(KeepCopyBeside(path, copy, error)) << error;
  EXPECT_EQ(copy, path + ".damaged");
  EXPECT_EQ(ReadFile(copy), "damaged bytes");
  ASSERT_TRUE(ReplaceFile(path, "new", error)) << error;
  EXPECT_EQ(ReadFile(copy), "damaged bytes");
  EXPECT_EQ(Names(scratch.path()), (std::vector<std::string>{"IntFiles.Dat", "IntFiles.Dat.damaged"}));

  // Something that is no file at all is moved aside, so the next save works.
  const std::string folder = scratch.file("Options.Dat");
  std::filesystem::create_directory(folder);
  ASSERT_TRUE(KeepCopyBeside(folder, copy, error)) << error;
  EXPECT_TRUE(std::filesystem::is_directory(copy));
  EXPECT_TRUE(ReplaceFile(folder, "settings", error)) << error;
}

}  // namespace
