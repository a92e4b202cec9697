// One run of the loader: list file in, database file out, messages back.
#pragma once

#include <string>
#include <vector>

namespace rivirir {

struct LoaderResult {
  // 0 database written with every module, 1 database written with modules
  // that could not be loaded left out (and reported), 2 no database written
  // (the list or the output unusable, or nothing of the list loadable)
  int exitCode = 0;
  std::string messages;  // FILE:LINE:COLUMN: error|warning: ..., one per line
  bool listRead = false;  // the list named modules, so the counts below say how they went
  size_t modulesWritten = 0;  // modules in the database, the imported ones included
  size_t modulesLeftOut = 0;  // modules and listed files that could not be loaded
};

// "N modules written, M left out"
std::string summaryLine(const LoaderResult& result);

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
