// zuzavi's one output routine and the interpreter's log file.
//
// Every text the interpreter and its engine print goes through zuzavi_print:
// line feeds of the format become CR LF, bytes of value 8 in the formatted
// text become CR LF, and line feeds inside arguments stay single. The text
// reaches the log file (when open) and the current output, which is set by
// mib_run_command for the length of one command line.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

// Receives printed text. Implementations never limit what a command may
// print unless they say so.
class ZuzaviOutput {
 public:
  virtual ~ZuzaviOutput() = default;
  virtual void write(std::string_view text) = 0;
};

// Appends to a string that grows as needed.
class ZuzaviStringOutput final : public ZuzaviOutput {
 public:
  explicit ZuzaviStringOutput(std::string& text) : text_(text) {}
  void write(std::string_view text) override { text_.append(text); }

 private:
  std::string& text_;
};

// Writes into a buffer of the caller's size, starting at its first byte. The
// text stays NUL-terminated and never runs past the buffer; what does not fit
// is dropped and truncated() says so. Nothing is written (not even a NUL)
// until something is printed.
class ZuzaviBufferOutput final : public ZuzaviOutput {
 public:
  ZuzaviBufferOutput(char* buffer, size_t size) : buffer_(buffer), size_(size) {}
  void write(std::string_view text) override;
  bool truncated() const { return truncated_; }
  size_t length() const { return used_; }

 private:
  char* buffer_;
  size_t size_;
  size_t used_ = 0;
  bool truncated_ = false;
};

// The output that zuzavi_print writes to; nullptr sends printed text to the
// log file only. Returns the previous output.
ZuzaviOutput* zuzavi_set_output(ZuzaviOutput* output);
ZuzaviOutput* zuzavi_output();

void zuzavi_print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void zuzavi_vprint(const char* format, va_list args);

// The log file. zuzavi_log_open closes an open log first, then opens path for
// appending; on failure it returns false with errno set and the log closed.
bool zuzavi_log_open(const char* path);
void zuzavi_log_close();
bool zuzavi_log_is_open();
// Writes formatted text to the log as it stands (no line-end conversion) and
// flushes it; does nothing when the log is closed.
void zuzavi_log_vwrite(const char* format, va_list args);
