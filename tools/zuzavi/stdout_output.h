// Streams the interpreter's output to standard output as it is printed, with
// CR LF line ends turned into LF.
#pragma once

#include <cstdio>

#include "mibdb/interp/zuzavi_output.h"

class StdoutOutput final : public ZuzaviOutput {
 public:
  explicit StdoutOutput(FILE* stream = stdout) : stream_(stream) {}
  void write(std::string_view text) override;
  // Writes out a carriage return held back at the end of the last write.
  void finish();

 private:
  FILE* stream_;
  bool pendingCr_ = false;
};
