#include "mibdb/interp/find_pattern.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr int kMaxGroupDepth = 200;

// A recursive-descent walk over the extended syntax: alternation sums,
// sequences sum, repetitions multiply the part they repeat.
class SizeEstimate {
 public:
  explicit SizeEstimate(std::string_view p) : p_(p) {}

  double alternation(int depth) {
    double total = sequence(depth);
    while (more() && p_[i_] == '|') {
      ++i_;
      total += sequence(depth);
    }
    return total;
  }

 private:
  bool more() const { return i_ < p_.size(); }

  double sequence(int depth) {
    double total = 0;
    while (more() && p_[i_] != '|' && !(p_[i_] == ')' && depth > 0)) {
      double atomSize = atom(depth);
      while (more() && isRepeat(p_[i_])) atomSize *= repeatFactor();
      total += atomSize;
    }
    return total;
  }

  static bool isRepeat(char c) { return c == '*' || c == '+' || c == '?' || c == '{'; }

  double atom(int depth) {
    char c = p_[i_++];
    if (c == '(') {
      // The compiler descends once per group; deep nesting counts as too large.
      if (depth >= kMaxGroupDepth) return kFindPatternMaxNodes * 2;
      double inner = alternation(depth + 1);
      if (more() && p_[i_] == ')') ++i_;
      return inner + 1;
    }
    if (c == '[') {
      skipBracket();
      return 1;
    }
    if (c == '\\' && more()) ++i_;
    return 1;
  }

  void skipBracket() {
    if (more() && p_[i_] == '^') ++i_;
    if (more() && p_[i_] == ']') ++i_;
    while (more() && p_[i_] != ']') {
      if (p_[i_] == '[' && i_ + 1 < p_.size() && (p_[i_ + 1] == ':' || p_[i_ + 1] == '.' || p_[i_ + 1] == '=')) {
        char kind = p_[i_ + 1];
        const char closer[] = {kind, ']'};
        size_t close = p_.find(std::string_view(closer, 2), i_ + 2);
        i_ = close == std::string_view::npos ? p_.size() : close + 2;
      } else {
        ++i_;
      }
    }
    if (more()) ++i_;
  }

  double number() {
    double value = 0;
    while (more() && std::isdigit(static_cast<unsigned char>(p_[i_]))) value = value * 10 + (p_[i_++] - '0');
    return value;
  }

  double repeatFactor() {
    char c = p_[i_++];
    if (c == '+') return 2;  // x+ compiles as x x*
    if (c != '{') return 1;
    if (!more() || !std::isdigit(static_cast<unsigned char>(p_[i_]))) return 1;
    double low = number(), high = low + 1;
    if (more() && p_[i_] == ',') {
      ++i_;
      if (more() && std::isdigit(static_cast<unsigned char>(p_[i_]))) high = number();
    }
    if (more() && p_[i_] == '}') ++i_;
    return std::max({low, high, 1.0});
  }

  std::string_view p_;
  size_t i_ = 0;
};

}  // namespace

double zuzavi_find_pattern_size(std::string_view pattern) {
  SizeEstimate estimate(pattern);
  return estimate.alternation(0);
}
