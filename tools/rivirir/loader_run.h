// One run of the loader: list file in, database file out, messages back.
#pragma once

#include <string>

namespace rivirir {

struct LoaderResult {
  int exitCode = 0;      // 0 success, 1 errors in the modules, 2 list or output unusable
  std::string messages;  // FILE:LINE:COLUMN: error|warning: ..., one per line
};

// Reads the list, loads the modules and their imports, and writes the
// database to output through a temporary file, so a failed run leaves
// output as it was.
LoaderResult runLoader(const std::string& listPath, const std::string& output);

}  // namespace rivirir
