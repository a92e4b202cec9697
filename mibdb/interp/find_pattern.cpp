#include "mibdb/interp/find_pattern.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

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

namespace {

// Where a bracket expression that opens at p[i] ends (the index after ']').
size_t bracketEnd(std::string_view p, size_t i) {
  ++i;
  if (i < p.size() && p[i] == '^') ++i;
  if (i < p.size() && p[i] == ']') ++i;
  while (i < p.size() && p[i] != ']') {
    if (p[i] == '[' && i + 1 < p.size() && (p[i + 1] == ':' || p[i + 1] == '.' || p[i + 1] == '=')) {
      const char closer[] = {p[i + 1], ']'};
      size_t close = p.find(std::string_view(closer, 2), i + 2);
      i = close == std::string_view::npos ? p.size() : close + 2;
    } else {
      ++i;
    }
  }
  return i < p.size() ? i + 1 : i;
}

// Whether a repetition that starts at p[i] has no upper bound (*, +, {n,}).
bool unboundedRepeat(std::string_view p, size_t i) {
  if (i >= p.size()) return false;
  if (p[i] == '*' || p[i] == '+') return true;
  if (p[i] != '{') return false;
  size_t close = p.find('}', i);
  if (close == std::string_view::npos) return false;
  std::string_view inside = p.substr(i + 1, close - i - 1);
  return !inside.empty() && inside.back() == ',';
}

}  // namespace

int zuzavi_find_backref_degree(std::string_view p) {
  bool backref = false;
  int freeGroups = 0;
  std::vector<bool> open;  // per open group: holds an unbounded repetition
  for (size_t i = 0; i < p.size();) {
    char c = p[i];
    if (c == '[') {
      i = bracketEnd(p, i);
      continue;
    }
    if (c == '\\') {
      if (i + 1 < p.size() && p[i + 1] >= '1' && p[i + 1] <= '9') backref = true;
      i += 2;
      continue;
    }
    if (c == '(') {
      open.push_back(false);
    } else if (c == ')' && !open.empty()) {
      bool isFree = open.back() || unboundedRepeat(p, i + 1);
      open.pop_back();
      if (isFree) ++freeGroups;
    } else if (unboundedRepeat(p, i)) {
      std::fill(open.begin(), open.end(), true);
    }
    ++i;
  }
  for (bool f : open) freeGroups += f ? 1 : 0;
  return backref ? std::min(freeGroups, 9) : 0;
}

double zuzavi_find_match_work(int backrefDegree, size_t nameLength) {
  if (backrefDegree <= 0) return 0;
  return std::pow(static_cast<double>(nameLength) + 1, backrefDegree + 1);
}
