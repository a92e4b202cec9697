/*
 * Holds the current output and the log file as file-level globals, and carries every printed text
 * to them. zuzavi_vprint turns the format's line feeds into CR LF and writes to the log. It then
 * formats again, expands bytes of value 8 and hands the text to the current output.
 * ZuzaviBufferOutput copies that text into a caller's fixed buffer and records any truncation.
 */
#include "mibdb/interp/zuzavi_output.h"

#include <cerrno>
#include <cstring>

namespace {

ZuzaviOutput* g_output = nullptr;
FILE* g_log = nullptr;

// A format with every line feed turned into CR LF.
std::string crlfFormat(const char* format) {
  std::string copy;
  // Eight extra bytes is only a first guess; push_back grows the copy when the format holds more
  // line feeds.
  copy.reserve(std::strlen(format) + 8);
  for (const char* p = format; *p; ++p) {
    if (*p == '\n') copy.push_back('\r');
    copy.push_back(*p);
  }
  return copy;
}

std::string formatText(const char* format, va_list args) {
  char small[512];
  va_list measure;
  va_copy(measure, args);
  int n = std::vsnprintf(small, sizeof small, format, measure);
  va_end(measure);
  if (n < 0) return {};
  // A text of up to 511 bytes fits with its NUL in the stack buffer after one pass; 512 bytes or
  // more are formatted a second time into a string of the measured length.
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  std::string text(static_cast<size_t>(n), '\0');
  va_list again;
  va_copy(again, args);
  std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

}  // namespace

void ZuzaviBufferOutput::write(std::string_view text) {
  // A zero-size buffer cannot hold even the NUL, so it is never touched; only a non-empty text
  // marks it truncated.
  if (size_ == 0) {
    truncated_ = truncated_ || !text.empty();
    return;
  }
  // One byte is always kept for the NUL: with size 8 and 5 bytes used, room is 2, so writing
  // "abcd" stores "ab" and sets truncated.
  size_t room = size_ - 1 - used_;
  size_t n = text.size() < room ? text.size() : room;
  if (n < text.size()) truncated_ = true;
  std::memcpy(buffer_ + used_, text.data(), n);
  used_ += n;
  buffer_[used_] = '\0';
}

ZuzaviOutput* zuzavi_set_output(ZuzaviOutput* output) {
  ZuzaviOutput* previous = g_output;
  g_output = output;
  return previous;
}

ZuzaviOutput* zuzavi_output() { return g_output; }

void zuzavi_vprint(const char* format, va_list args) {
  std::string converted = crlfFormat(format);
  // The log receives the CR LF format but not the expansion of bytes of value 8 done below, so
  // those bytes reach the log as they are.
  if (g_log) {
    va_list logArgs;
    va_copy(logArgs, args);
    std::vfprintf(g_log, converted.c_str(), logArgs);
    va_end(logArgs);
    std::fflush(g_log);
  }
  // args itself is consumed here, since the log write used its own copy.
  std::string text = formatText(converted.c_str(), args);
  if (text.find('\b') != std::string::npos) {
    std::string expanded;
    expanded.reserve(text.size() + 16);
    for (char c : text) {
      if (c == '\b')
        expanded.append("\r\n");
      else
        expanded.push_back(c);
    }
    text.swap(expanded);
  }
  // An empty text is never passed on to the output.
  if (g_output && !text.empty()) g_output->write(text);
}

void zuzavi_print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  zuzavi_vprint(format, args);
  va_end(args);
}

bool zuzavi_log_open(const char* path) {
  zuzavi_log_close();
  if (!path) {
    // A null path fails like a missing file, and the old log is already closed by then.
    errno = ENOENT;
    return false;
  }
  g_log = std::fopen(path, "a");
  return g_log != nullptr;
}

void zuzavi_log_close() {
  if (g_log) std::fclose(g_log);
  g_log = nullptr;
}

bool zuzavi_log_is_open() { return g_log != nullptr; }

void zuzavi_log_vwrite(const char* format, va_list args) {
  if (!g_log) return;
  std::vfprintf(g_log, format, args);
  std::fflush(g_log);
}
