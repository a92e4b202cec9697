// Reads the arguments of one command, in place: each token's end becomes a
// NUL byte, as the interpreter's line is cut up where it lies.
#pragma once

#include <cctype>
#include <optional>

// White space between the words of a command line.
inline bool IsCommandSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

class CommandTokens {
 public:
  explicit CommandTokens(char* text) : p_(text) {}

  // A run of characters that are not white space, or nullptr at the end.
  char* plain();
  // As plain, but a backquoted part may hold white space and runs to the
  // next backquote (or the end of the text).
  char* variable();
  // A decimal number. Empty when there is no token; *invalid is set when
  // the token does not begin with a digit. Values past INT_MAX saturate.
  std::optional<int> number(bool* invalid);
  // True when only white space remains.
  bool atEnd();
  // The rest of the text after leading white space (possibly empty).
  char* rest();

 private:
  void skipSpace();
  char* p_;
};
