/*
 * Formats warnings, information messages and fatal errors, and sends each to its destination.
 * Warnings go only to an installed handler. Information goes to the log and then to its handler,
 * if one is installed. A fatal error goes to the log and standard output, and then the process
 * exits. Both handlers live in function-local statics, which the two setters overwrite.
 */
#include "mibdb/interp/zuzavi_messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "mibdb/interp/zuzavi_output.h"

namespace {

ZuzaviWarningHandler& warningHandler() {
  static ZuzaviWarningHandler handler;
  return handler;
}

std::string vformat(const char* format, va_list args) {
  va_list measure;
  va_copy(measure, args);
  // Measures first with a null buffer, then formats into a string of exactly that length; the size
  // passed on the second pass counts the terminating NUL that std::string keeps past size(). A
  // formatting error or an empty result gives an empty string.
  int n = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (n <= 0) return {};
  std::string text(static_cast<size_t>(n), '\0');
  va_list again;
  va_copy(again, args);
  std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

void logWrite(const char* format, ...) {
  va_list args;
  va_start(args, format);
  zuzavi_log_vwrite(format, args);
  va_end(args);
}

ZuzaviInfoHandler& infoHandler() {
  static ZuzaviInfoHandler handler;
  return handler;
}

}  // namespace

void zuzavi_set_info_handler(ZuzaviInfoHandler handler) { infoHandler() = std::move(handler); }

void zuzavi_set_warning_handler(ZuzaviWarningHandler handler) { warningHandler() = std::move(handler); }

void zuzavi_warning(int code, const char* format, ...) {
  ZuzaviWarningHandler& handler = warningHandler();
  // With no handler the text is never even formatted.
  if (!handler) return;
  va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  handler(code, text);
}

void zuzavi_info(int code, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list forHandler;
  // The copy is needed because the log write consumes args; the handler then formats its own text
  // from the same arguments.
  va_copy(forHandler, args);
  zuzavi_log_vwrite(format, args);
  va_end(args);
  if (ZuzaviInfoHandler& handler = infoHandler()) handler(code, vformat(format, forHandler));
  va_end(forHandler);
}

void zuzavi_fatal(int code, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  logWrite("Error %d: %s\n", code, text.c_str());
  // Flushing first keeps earlier buffered output ahead of the error line; the exit status is the
  // code itself, so ZUZAVI_F_OUT_OF_MEMORY ends the process with 9.
  std::fflush(stdout);
  std::printf("Error %d: %s\n", code, text.c_str());
  std::fflush(stdout);
  std::exit(code);
}
