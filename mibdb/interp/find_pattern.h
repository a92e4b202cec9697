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

// Back-references make the C library's matcher try every way of splitting a
// name among the groups they refer to: the work for one name grows like its
// length to the power (1 + the number of groups that can take any length).
// The find command adds that estimate over every name it will match and
// refuses the pattern when the sum exceeds kFindMatchMaxWork (about a second
// of matching); pinned by FindBoundsBackReferenceMatching.
inline constexpr double kFindMatchMaxWork = 2e8;

// The number of groups whose length is free (they hold, or are followed by,
// an unbounded repetition) when the pattern holds a back-reference; 0 for a
// pattern without back-references.
int zuzavi_find_backref_degree(std::string_view pattern);
// The estimated matching work for one name of the given length.
double zuzavi_find_match_work(int backrefDegree, size_t nameLength);
