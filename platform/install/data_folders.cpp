/*
 * Works out the program's data folders in two steps: CurrentFolderInputs reads the process (the
 * executable's folder, whether it is writable, the environment and the password entry), and
 * ChooseProgramFolders turns those inputs into folders, looking at the disk only for the installed
 * layout and the MIB folder. SeedUserFolder runs after the choice to create a per-user folder and
 * give it a MIB folder. ReadablePath and DatabaseCandidates then look for a file in the program
 * folder first and in the installed data second.
 */
#include "platform/install/data_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace install {

namespace fs = std::filesystem;

namespace {

std::string withSlash(std::string dir) {
  // An empty folder becomes "/", so an empty home gives "/.local/share/".
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool isFile(const std::string& path) {
  std::error_code error;
  // An error while checking counts as not a file.
  return fs::is_regular_file(path, error);
}

}  // namespace

FolderInputs CurrentFolderInputs(const std::string& programPath) {
  FolderInputs in;
  std::error_code error;
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  // argv[0] made absolute is used only when /proc/self/exe cannot be read.
  if (error || program.empty()) program = fs::absolute(programPath, error);
  in.programFolder = withSlash(program.parent_path().string());
  // access checks with the real user id, so a program run with other rights may find its folder
  // not writable.
  in.programFolderWritable = ::access(in.programFolder.c_str(), W_OK) == 0;
  in.oidscopeHome = environment("OIDSCOPE_HOME");
  in.xdgDataHome = environment("XDG_DATA_HOME");
  in.home = environment("HOME");
  if (in.home.empty()) {
    // The password entry is asked only when HOME is unset or empty.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) in.home = entry->pw_dir;
  }
  return in;
}

std::string InstalledDataFolder(const std::string& programFolder) {
  std::error_code error;
  // weakly_canonical resolves the "..", so "/usr/bin/" gives a folder under "/usr/share/" even
  // when parts of the path do not exist.
  const fs::path share = fs::weakly_canonical(fs::path(programFolder) / ".." / "share" / "oidscope", error);
  if (error || !fs::is_directory(share, error)) return "";
  return withSlash(share.string());
}

ProgramFolders ChooseProgramFolders(const FolderInputs& in) {
  ProgramFolders f;
  // OIDSCOPE_HOME overrides everything: no per-user folder and no installed data.
  if (!in.oidscopeHome.empty()) {
    f.programDir = f.toolDir = withSlash(in.oidscopeHome);
    return f;
  }
  f.programDir = f.toolDir = withSlash(in.programFolder);
  const std::string installed = InstalledDataFolder(f.toolDir);
  // A build folder keeps its MIB folder beside the programs; an installed
  // program has its data under ../share and must not write beside itself,
  // even when run by a user who could (root and /usr/bin).
  std::error_code error;
  const bool ownMibFolder = fs::is_directory(f.toolDir + kMibFolderName, error);
  // For example, root running from /usr/bin with the installed data present and no MIB folder
  // beside the program goes per-user although the folder is writable.
  if (in.programFolderWritable && (installed.empty() || ownMibFolder)) return f;
  f.perUser = true;
  f.installedData = installed;
  // XDG_DATA_HOME is used only when it is an absolute path; a relative one falls back to the home
  // folder.
  std::string base = !in.xdgDataHome.empty() && in.xdgDataHome.front() == '/'
                         ? withSlash(in.xdgDataHome)
                         : withSlash(in.home) + ".local/share/";
  f.programDir = base + "oidscope/";
  return f;
}

bool SeedUserFolder(const ProgramFolders& folders, std::string* error) {
  if (!folders.perUser) return true;
  std::error_code ec;
  fs::create_directories(folders.programDir, ec);
  if (ec) {
    if (error) *error = "cannot create " + folders.programDir + ": " + ec.message();
    return false;
  }
  const fs::path mibFolder = fs::path(folders.programDir) / kMibFolderName;
  // Any existing entry of that name, even a half-filled one, counts as seeded, so copying happens
  // once.
  if (fs::exists(mibFolder, ec)) return true;
  const fs::path installedMibs = fs::path(folders.installedData) / kMibFolderName;
  // Without installed MIBs the user gets an empty MIB folder.
  if (folders.installedData.empty() || !fs::is_directory(installedMibs, ec)) {
    fs::create_directory(mibFolder, ec);
  } else {
    // Copied beside its final place and renamed, so that a start that is
    // cut short leaves no half a folder that looks seeded.
    const fs::path partial = fs::path(folders.programDir) / (std::string(kMibFolderName) + ".seeding");
    // Clears a partial copy left by an earlier start that was cut short.
    fs::remove_all(partial, ec);
    fs::copy(installedMibs, partial, fs::copy_options::recursive, ec);
    if (!ec) fs::rename(partial, mibFolder, ec);
    if (ec) {
      std::error_code ignored;
      // A separate error code keeps ec holding the copy or rename error for the message.
      fs::remove_all(partial, ignored);
    }
  }
  if (ec) {
    if (error) *error = "cannot create " + mibFolder.string() + ": " + ec.message();
    return false;
  }
  return true;
}

std::string ReadablePath(const ProgramFolders& folders, const std::string& name) {
  for (const std::string& path : DatabaseCandidates(folders, name))
    if (isFile(path)) return path;
  // When no copy exists, the program folder's path is given, where a writer can create the file.
  return folders.programDir + name;
}

std::vector<std::string> DatabaseCandidates(const ProgramFolders& folders, const std::string& name) {
  std::vector<std::string> paths{folders.programDir + name};
  if (!folders.installedData.empty()) paths.push_back(folders.installedData + name);
  return paths;
}

}  // namespace install
