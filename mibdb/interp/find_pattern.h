// A size estimate for the find command's regular expressions.
//
// The C library compiles a repetition by copying the repeated part, so
// "x+++...+" or nested intervals grow the compiled form exponentially; a
// short pattern typed by the user could exhaust memory. The find command
// refuses patterns whose compiled form would exceed kFindPatternMaxNodes.
#pragma once

#include <regex.h>

#include <cstddef>
#include <string>
#include <string_view>

// Far above any useful pattern over MIB names; pinned by the interpreter tests
// (FindRefusesPatternsThatExplode).
inline constexpr double kFindPatternMaxNodes = 100000;

// Rough count of the nodes an extended regular expression compiles to;
// groups nested deeper than 200 count as more than the maximum.
double zuzavi_find_pattern_size(std::string_view pattern);

// The C library also keeps, for every node, the set of nodes it reaches
// without reading a character; optional parts, loops and alternatives in a
// row make those sets grow quadratically ("a?|a?|..." 20,000 times takes
// gigabytes while its node count is small). zuzavi_find_pattern_closure
// estimates the entries of those sets (from above, within a small factor);
// the find command refuses patterns beyond kFindPatternMaxClosure, about
// 32 MB of compiled pattern. Pinned by FindRefusesPatternsThatExplode and by
// the tool test FindBoundsThePatternsMemory.
inline constexpr double kFindPatternMaxClosure = 4e6;
double zuzavi_find_pattern_closure(std::string_view pattern);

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

// Matches names against a find pattern with the C library's matcher. The
// matcher keeps every state it builds for as long as the compiled pattern
// lives, and some short patterns have a great many ("^.*[a-m].{20}" built
// 290 MB over 20,000 names). So the resident memory is looked at after each
// kFindMatcherCheckBytes of names, and when it grew by more than
// kFindMatcherMaxGrowth since the pattern was compiled, the pattern is
// compiled anew, which drops those states; the matches stay the same.
// Pinned by FindMatcherMemoryStaysBounded.
inline constexpr size_t kFindMatcherMaxGrowth = 16u << 20;
inline constexpr size_t kFindMatcherCheckBytes = 16u << 10;

class ZuzaviFindMatcher {
 public:
  ZuzaviFindMatcher() = default;
  ~ZuzaviFindMatcher();
  ZuzaviFindMatcher(const ZuzaviFindMatcher&) = delete;
  ZuzaviFindMatcher& operator=(const ZuzaviFindMatcher&) = delete;

  // Compiles an extended regular expression (no subexpression reports);
  // gives regcomp's error text, empty when it compiled.
  std::string compile(const std::string& pattern);
  // Whether the pattern matches somewhere in text. False also after a
  // compilation anew failed (failure() says why).
  bool matches(const char* text, size_t length);
  const std::string& failure() const { return failure_; }
  // How often the matcher's states were dropped.
  int recompilations() const { return recompilations_; }

 private:
  std::string compileNow();
  void release();

  std::string pattern_;
  regex_t re_{};
  bool compiled_ = false;
  std::string failure_;
  size_t sinceCheck_ = 0;
  size_t residentAtCompile_ = 0;
  int recompilations_ = 0;
};
