/*
 * Holds the process-wide program environment: one static CProgramEnv whose folder fields come from
 * the chosen folders or from a single directory, and whose local-host fields FindLocalHost fills
 * from a resolved IPv4 address. SetFolders calls SetProgramDir first because that call resets
 * toolDir and clears installedDataDir, which SetFolders then sets.
 */
#include "workspace/shell_api/program_env.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

CProgramEnv& ProgramEnv() {
  static CProgramEnv env;
  return env;
}

void CProgramEnv::SetFolders(const install::ProgramFolders& folders) {
  SetProgramDir(folders.programDir);
  toolDir = folders.toolDir;
  installedDataDir = folders.installedData;
}

std::string CProgramEnv::ReadPath(const std::string& file) const {
  install::ProgramFolders folders;
  folders.programDir = programDir;
  folders.installedData = installedDataDir;
  return install::ReadablePath(folders, file);
}

void CProgramEnv::SetProgramDir(std::string dir) {
  // An empty dir becomes "/" and "/opt/x" becomes "/opt/x/", so each derived path below is dir
  // plus a bare file name.
  if (dir.empty() || dir.back() != '/') dir += '/';
  programDir = dir;
  toolDir = dir;
  // A single directory has no separate installed data; SetFolders sets this field afterwards when
  // there is some.
  installedDataDir.clear();
  mibFolder = dir + "Mib Files/";
  settingsPath = dir + "Options.Dat";
  layoutPath = dir + "Layout.Dat";
  intFilesPath = dir + "IntFiles.Dat";
  mibDatabasePath = dir + "user.bin";
}

std::string DetermineProgramDir(const std::string& programPath) {
  return install::ChooseProgramFolders(install::CurrentFolderInputs(programPath)).programDir;
}

namespace {

// First IPv4 address of a name (or dotted address), as dotted text.
bool resolveIPv4(const std::string& name, std::string* address, unsigned char octets[4]) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  // The hints limit the lookup to IPv4, and only the first result is used; a failed or empty
  // lookup returns false with address and octets left as they were.
  if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
  const auto* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  char text[INET_ADDRSTRLEN] = {};
  const bool ok = ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr;
  if (ok) {
    *address = text;
    std::memcpy(octets, &in->sin_addr.s_addr, 4);  // network order: first octet first
  }
  ::freeaddrinfo(found);
  return ok;
}

}  // namespace

bool FindLocalHost(CProgramEnv& env) {
  // Cleared first, so every early return below leaves all four fields empty.
  env.localHostName.clear();
  env.localIPAddress.clear();
  env.sweepStart.clear();
  env.sweepEnd.clear();
  std::string name;
  if (const char* forced = std::getenv("OIDSCOPE_LOCAL_HOST"); forced && *forced) {
    name = forced;
  } else {
    char host[256] = {};
    // Passing one byte less than the buffer keeps its zeroed last byte as the terminator, even if
    // the name is cut short.
    if (::gethostname(host, sizeof host - 1) != 0) return false;
    name = host;
  }
  std::string address;
  unsigned char octets[4] = {};
  if (name.empty() || !resolveIPv4(name, &address, octets)) return false;
  env.localHostName = name;
  env.localIPAddress = address;
  char range[32];
  std::snprintf(range, sizeof range, "%d.%d.%d.%d", octets[0], octets[1], octets[2], 1);
  env.sweepStart = range;
  std::snprintf(range, sizeof range, "%d.%d.%d.%d", octets[0], octets[1], octets[2], 254);
  env.sweepEnd = range;
  return true;
}
