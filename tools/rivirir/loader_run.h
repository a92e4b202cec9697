// One run of the loader: list file in, database file out, messages back.
#pragma once

#include <string>
#include <vector>

namespace rivirir {

struct LoaderResult {
  // 0 database written (modules that could not be loaded are left out and
  // reported), 1 nothing of the list could be loaded, 2 list or output unusable
  int exitCode = 0;
  std::string messages;  // FILE:LINE:COLUMN: error|warning: ..., one per line
};

// Reads the list, loads the modules and their imports, and writes the
// database to output through a temporary file, so a failed run leaves
// output as it was.
// With releaseMemory false, the modules and the image are left to the end
// of the process instead of being taken apart one by one: the program exits
// right after the run, and the teardown would cost as much as the reading.
LoaderResult runLoader(const std::string& listPath, const std::string& output, bool releaseMemory = true);

struct LoaderOptions {
  // More folders where imported modules are looked for, after the list's
  // own folder, in this order (rivirir -I, then MIBDIRS).
  std::vector<std::string> importFolders;
  // When set, the identifier index of the written database goes there too.
  std::string indexPath;
};
LoaderResult runLoader(const std::string& listPath, const std::string& output, const LoaderOptions& options,
                       bool releaseMemory = true);

}  // namespace rivirir
