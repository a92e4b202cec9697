/*
 * Walks a writable command text with one cursor: each reader skips white space, takes a token,
 * writes a NUL after it and moves past that byte, so earlier tokens stay valid strings in the same
 * buffer.
 */
#include "mibdb/interp/command_tokens.h"

#include <cctype>
#include <climits>

void CommandTokens::skipSpace() {
  while (*p_ && IsCommandSpace(*p_)) ++p_;
}

char* CommandTokens::plain() {
  skipSpace();
  if (!*p_) return nullptr;
  char* start = p_;
  while (*p_ && !IsCommandSpace(*p_)) ++p_;
  if (*p_) *p_++ = '\0';
  return start;
}

char* CommandTokens::variable() {
  skipSpace();
  if (!*p_) return nullptr;
  char* start = p_;
  while (*p_ && !IsCommandSpace(*p_)) {
    if (*p_ == '`') {
      ++p_;
      while (*p_ && *p_ != '`') ++p_;
      // An unclosed backquote takes the token to the end of the text.
      if (!*p_) break;
    }
    ++p_;
  }
  if (*p_) *p_++ = '\0';
  return start;
}

std::optional<int> CommandTokens::number(bool* invalid) {
  *invalid = false;
  char* token = plain();
  if (!token) return std::nullopt;
  if (!std::isdigit(static_cast<unsigned char>(*token))) {
    *invalid = true;
    return std::nullopt;
  }
  long long value = 0;
  for (const char* d = token; std::isdigit(static_cast<unsigned char>(*d)); ++d) {
    value = value * 10 + (*d - '0');
    // Saturates at INT_MAX and stops at the first non-digit, so "12ab" gives 12.
    if (value > INT_MAX) value = INT_MAX;
  }
  return static_cast<int>(value);
}

bool CommandTokens::atEnd() {
  skipSpace();
  return *p_ == '\0';
}

char* CommandTokens::rest() {
  skipSpace();
  return p_;
}
