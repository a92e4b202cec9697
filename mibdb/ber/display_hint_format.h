// DISPLAY-HINT rendering of textual conventions (the octet-string and
// integer formats of SMIv2 textual conventions), for zuzavi's output and the
// GUI's value texts alike.
//
// Octet-string hints are a list of parts, each
//   ['*'] length format [separator] [terminator]
// with format one of d (decimal), x (hexadecimal), o (octal), a (ASCII) and
// t (UTF-8); the last part repeats until the octets run out, and a
// separator or terminator is never written after the last octet. Integer
// hints are "d", "d-N" (N digits after a decimal point), "x", "o" and "b".
//
// A hint that does not parse gives no text (std::nullopt), and so does a
// value that does not fit it (an "a" or "t" part holding control bytes or
// broken UTF-8, a "d" part wider than 64 bits); the caller then renders the
// value as it would without a hint.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

std::optional<std::string> FormatOctetsByHint(std::string_view hint, const uint8_t* bytes, size_t length);
std::optional<std::string> FormatIntegerByHint(std::string_view hint, int64_t value);
