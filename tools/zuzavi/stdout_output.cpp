/*
 * Copies text to the stream, dropping each carriage return that a line feed follows; a carriage
 * return that ends a write is held until the next write or finish decides whether to emit it.
 */
#include "stdout_output.h"

void StdoutOutput::write(std::string_view text) {
  size_t i = 0;
  if (pendingCr_) {
    pendingCr_ = false;
    if (text.empty() || text[0] != '\n') std::fputc('\r', stream_);
  }
  while (i < text.size()) {
    size_t cr = text.find('\r', i);
    if (cr == std::string_view::npos) {
      std::fwrite(text.data() + i, 1, text.size() - i, stream_);
      break;
    }
    std::fwrite(text.data() + i, 1, cr - i, stream_);
    if (cr + 1 == text.size()) {
      pendingCr_ = true;  // the line feed may come with the next write
      break;
    }
    // A lone carriage return, as in "a\rb", is written as it came.
    if (text[cr + 1] != '\n') std::fputc('\r', stream_);
    i = cr + 1;
  }
}

void StdoutOutput::finish() {
  if (pendingCr_) std::fputc('\r', stream_);
  pendingCr_ = false;
  std::fflush(stream_);
}
