// The choice between the build folder and the user's data folder, and the
// user's folder seeded from (and falling back to) the installed data.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/install/data_folders.h"

namespace {

namespace fs = std::filesystem;

class InstallFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "install-folders-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern + "/";
    // An installed layout (usr/bin beside usr/share/oidscope) and a build folder.
    fs::create_directories(root_ + "usr/bin");
    fs::create_directories(root_ + "usr/share/oidscope/Mib Files");
    fs::create_directories(root_ + "build/bin/Mib Files");
    fs::create_directories(root_ + "home");
  }
  void TearDown() override { fs::remove_all(root_); }

  static void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::string root_;
};

TEST_F(InstallFoldersTest, ProgramDirectoryFollowsTheLayout) {
  const std::string usrBin = root_ + "usr/bin/", build = root_ + "build/bin/", share = root_ + "usr/share/oidscope/";
  struct Case {
    const char* what;
    install::FolderInputs in;
    std::string programDir;
    std::string toolDir;
    std::string installedData;
  } cases[] = {
      {"OIDSCOPE_HOME wins", {usrBin, false, root_ + "elsewhere", "", root_ + "home"}, root_ + "elsewhere/",
       root_ + "elsewhere/", ""},
      {"build folder", {build, true, "", root_ + "xdg", root_ + "home"}, build, build, ""},
      {"installed, read-only", {usrBin, false, "", root_ + "xdg", root_ + "home"}, root_ + "xdg/oidscope/", usrBin,
       share},
      {"installed, default data home", {usrBin, false, "", "", root_ + "home"}, root_ + "home/.local/share/oidscope/",
       usrBin, share},
      {"a relative XDG_DATA_HOME is ignored", {usrBin, false, "", "xdg", root_ + "home"},
       root_ + "home/.local/share/oidscope/", usrBin, share},
      // root may write to /usr/bin; the installed layout still sends it home
      {"installed, writable", {usrBin, true, "", "", root_ + "home"}, root_ + "home/.local/share/oidscope/", usrBin,
       share},
      {"read-only build folder", {build, false, "", "", root_ + "home"}, root_ + "home/.local/share/oidscope/", build,
       ""},
  };
  for (const Case& c : cases) {
    const install::ProgramFolders f = install::ChooseProgramFolders(c.in);
    EXPECT_EQ(f.programDir, c.programDir) << c.what;
    EXPECT_EQ(f.toolDir, c.toolDir) << c.what;
    EXPECT_EQ(f.installedData, c.installedData) << c.what;
    EXPECT_EQ(f.perUser, c.programDir != c.toolDir) << c.what;
  }
}

TEST_F(InstallFoldersTest, UserFolderIsSeededOnceAndFallsBackToTheInstalledData) {
  const std::string share = root_ + "usr/share/oidscope/";
  write(share + "Mib Files/IF-MIB.int", "installed module");
  write(share + "Mib Files/user.lst", "IF-MIB.int\n");
  write(share + "user.bin", "installed database");
  const install::ProgramFolders f =
      install::ChooseProgramFolders({root_ + "usr/bin/", false, "", "", root_ + "home"});
  ASSERT_TRUE(f.perUser);

  std::string error;
  ASSERT_TRUE(install::SeedUserFolder(f, &error)) << error;
  EXPECT_EQ(read(f.programDir + "Mib Files/IF-MIB.int"), "installed module");
  EXPECT_EQ(read(f.programDir + "Mib Files/user.lst"), "IF-MIB.int\n");
  EXPECT_FALSE(fs::exists(f.programDir + "Mib Files.seeding"));
  // Databases are read where they are installed until the user builds one.
  EXPECT_FALSE(fs::exists(f.programDir + "user.bin"));
  EXPECT_EQ(install::ReadablePath(f, "user.bin"), share + "user.bin");
  EXPECT_EQ(install::ReadablePath(f, "rfc.bin"), f.programDir + "rfc.bin");  // nowhere: where it would be written

  // The user's own files stay theirs at the next start.
  write(f.programDir + "Mib Files/user.lst", "mine\n");
  write(f.programDir + "user.bin", "rebuilt");
  ASSERT_TRUE(install::SeedUserFolder(f, &error)) << error;
  EXPECT_EQ(read(f.programDir + "Mib Files/user.lst"), "mine\n");
  EXPECT_EQ(install::ReadablePath(f, "user.bin"), f.programDir + "user.bin");

  // A data folder that cannot be made is reported.
  install::ProgramFolders blocked = f;
  write(root_ + "file", "");
  blocked.programDir = root_ + "file/oidscope/";
  EXPECT_FALSE(install::SeedUserFolder(blocked, &error));
  EXPECT_NE(error.find(blocked.programDir), std::string::npos) << error;
}

}  // namespace
