// Helpers shared by the compiler and loader tests: fixture paths, a private
// temporary folder, and running a program with an argument list in a chosen
// working directory.
#pragma once

#include <string>
#include <vector>

namespace mibtest {

std::string fixture(const std::string& relative);  // path below tests/mibcomp/fixtures
std::string programDir();                          // the prepared program directory
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);
bool exists(const std::string& path);

// A fresh folder removed again at the end of the test; path ends in '/'.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct RunResult {
  int status = -1;  // exit status, -1 when it did not exit normally
  std::string out;
  std::string err;
};
// env entries are "NAME=value" added to the current environment.
RunResult run(const std::vector<std::string>& argv, const std::string& workingDir,
              const std::vector<std::string>& env = {});

}  // namespace mibtest
