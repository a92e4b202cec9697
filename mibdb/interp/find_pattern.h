// A size estimate for the find command's regular expressions.
//
// The C library compiles a repetition by copying the repeated part, so
// "x+++...+" or nested intervals grow the compiled form exponentially; a
// short pattern typed by the user could exhaust memory. The find command
// refuses patterns whose compiled form would exceed kFindPatternMaxNodes.
#pragma once

#include <string_view>

// Far above any useful pattern over MIB names; pinned by the interpreter tests
// (FindRefusesPatternsThatExplode).
inline constexpr double kFindPatternMaxNodes = 100000;

// Rough count of the nodes an extended regular expression compiles to;
// groups nested deeper than 200 count as more than the maximum.
double zuzavi_find_pattern_size(std::string_view pattern);
