#include "mibdb/interp/find_pattern.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kMaxGroupDepth = 200;

// What one part of a pattern costs. `size` is the node count of the size
// estimate (repetitions multiply the part they repeat). The other fields
// follow the C library's epsilon closures: for each node it keeps the set of
// nodes reachable without reading a character, and the sets grow with every
// optional part, loop and alternative that follows without a character in
// between ("a?a?a?...", "a|a|a|..."), quadratically in their number.
//   nodes     nodes of the compiled part
//   width     nodes reachable from the part's entry without a character
//   nullable  the part can match the empty string
//   exits     nodes whose closure reaches the part's end (and so extends
//             into whatever follows)
//   closure   entries of the closures of the part's own nodes
struct PartCost {
  double size = 0;
  double nodes = 0;
  double width = 0;
  bool nullable = true;
  double exits = 0;
  double closure = 0;

  static PartCost character() { return {1, 1, 1, false, 0, 1}; }
  static PartCost anchor() { return {1, 1, 1, true, 1, 1}; }
  static PartCost tooLarge() {
    const double big = kFindPatternMaxClosure * 2;
    return {kFindPatternMaxNodes * 2, big, big, false, big, big};
  }
};

// Keeps the figures finite however the parts combine (an infinity times a
// zero would give a figure that compares as small).
constexpr double kCostCap = 1e30;
PartCost capped(PartCost r) {
  for (double* f : {&r.size, &r.nodes, &r.width, &r.exits, &r.closure}) *f = std::min(*f, kCostCap);
  return r;
}

// a then b.
PartCost sequence(const PartCost& a, const PartCost& b) {
  PartCost r;
  r.size = a.size + b.size;
  r.nodes = a.nodes + b.nodes;
  r.width = a.width + (a.nullable ? b.width : 0);
  r.nullable = a.nullable && b.nullable;
  r.exits = b.exits + (b.nullable ? a.exits : 0);
  r.closure = a.closure + b.closure + a.exits * b.width;
  return capped(r);
}

// n copies of a in a row, by doubling (n may be 32767).
PartCost copies(const PartCost& a, double n) {
  PartCost result, power = a;
  for (auto left = static_cast<unsigned long>(n); left > 0; left >>= 1) {
    if (left & 1) result = sequence(result, power);
    power = sequence(power, power);
  }
  return result;
}

PartCost optional(const PartCost& a) {
  return capped({a.size, a.nodes + 1, a.width + 1, true, a.exits + 1, a.closure + a.width + 1});
}

PartCost loop(const PartCost& a) {  // a*
  return capped({a.size, a.nodes + 1, a.width + 1, true, a.exits + 1, a.closure + (a.width + 1) * (1 + a.exits)});
}

// A recursive-descent walk over the extended syntax: alternation sums,
// sequences sum, repetitions multiply the part they repeat.
class SizeEstimate {
 public:
  explicit SizeEstimate(std::string_view p) : p_(p) {}

  PartCost alternation(int depth) {
    PartCost total = sequence(depth);
    int branches = 1;
    std::vector<PartCost> parts{total};
    while (more() && p_[i_] == '|') {
      ++i_;
      parts.push_back(sequence(depth));
      ++branches;
    }
    if (branches == 1) return total;
    PartCost r;
    r.nullable = false;
    for (const PartCost& c : parts) {
      r.size += c.size;
      r.nodes += c.nodes + 1;
      r.width += c.width + 1;
      r.nullable = r.nullable || c.nullable;
      r.exits += c.exits;
      r.closure += c.closure;
    }
    // Each of the branches - 1 alternation nodes reaches every branch after it.
    r.nodes -= 1;
    r.width -= 1;
    if (r.nullable) r.exits += branches - 1;
    r.closure += (branches - 1) * r.width;
    return capped(r);
  }

 private:
  bool more() const { return i_ < p_.size(); }

  PartCost sequence(int depth) {
    PartCost total;
    while (more() && p_[i_] != '|' && !(p_[i_] == ')' && depth > 0)) {
      PartCost part = atom(depth);
      while (more() && isRepeat(p_[i_])) part = repeated(part);
      total = sequence(total, part);
    }
    return total;
  }
  static PartCost sequence(const PartCost& a, const PartCost& b) { return ::sequence(a, b); }

  static bool isRepeat(char c) { return c == '*' || c == '+' || c == '?' || c == '{'; }

  PartCost atom(int depth) {
    char c = p_[i_++];
    if (c == '(') {
      // The compiler descends once per group; deep nesting counts as too large.
      if (depth >= kMaxGroupDepth) return PartCost::tooLarge();
      PartCost inner = alternation(depth + 1);
      if (more() && p_[i_] == ')') ++i_;
      inner.size += 1;
      return inner;
    }
    if (c == '[') {
      skipBracket();
      return PartCost::character();
    }
    if (c == '^' || c == '$') return PartCost::anchor();
    if (c == '\\' && more()) ++i_;
    return PartCost::character();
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
    while (more() && std::isdigit(static_cast<unsigned char>(p_[i_]))) {
      value = value * 10 + (p_[i_++] - '0');
      value = std::min(value, 1e9);
    }
    return value;
  }

  // The part with the repetition operator at p_[i_] applied.
  PartCost repeated(const PartCost& a) {
    char c = p_[i_++];
    PartCost r;
    double factor = 1;
    if (c == '*') {
      r = loop(a);
    } else if (c == '?') {
      r = optional(a);
    } else if (c == '+') {  // x+ compiles as x x*
      r = sequence(a, loop(a));
      factor = 2;
    } else if (!more() || !std::isdigit(static_cast<unsigned char>(p_[i_]))) {
      r = sequence(a, PartCost::character());  // a plain '{'
      r.size = a.size;
      return r;
    } else {
      double low = number(), high = low;
      bool unbounded = false;
      if (more() && p_[i_] == ',') {
        ++i_;
        if (more() && std::isdigit(static_cast<unsigned char>(p_[i_])))
          high = number();
        else
          unbounded = true;
      }
      if (more() && p_[i_] == '}') ++i_;
      // The C library takes at most 32767 repetitions and refuses more.
      if (low > 32767 || high > 32767) return PartCost::tooLarge();
      r = copies(a, low);
      if (unbounded) r = sequence(r, loop(a));
      else if (high > low) r = sequence(r, copies(optional(a), high - low));
      factor = std::max({unbounded || high == low ? low + 1 : high, 1.0});
    }
    r.size = a.size * factor;
    return capped(r);
  }

  std::string_view p_;
  size_t i_ = 0;
};

}  // namespace

double zuzavi_find_pattern_size(std::string_view pattern) {
  SizeEstimate estimate(pattern);
  return estimate.alternation(0).size;
}

double zuzavi_find_pattern_closure(std::string_view pattern) {
  SizeEstimate estimate(pattern);
  // The compiled pattern ends in a node of its own, which the closures of
  // its exits take in.
  return sequence(estimate.alternation(0), PartCost::character()).closure;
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

namespace {

// The process's resident bytes now (from /proc), or its peak where /proc
// cannot be read.
size_t residentBytes() {
  const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char text[128];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    unsigned long size = 0, resident = 0;
    if (n > 0) {
      text[n] = '\0';
      if (std::sscanf(text, "%lu %lu", &size, &resident) == 2)
        return static_cast<size_t>(resident) * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    }
  }
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<size_t>(usage.ru_maxrss) * 1024;
}

}  // namespace

ZuzaviFindMatcher::~ZuzaviFindMatcher() { release(); }

void ZuzaviFindMatcher::release() {
  if (compiled_) ::regfree(&re_);
  compiled_ = false;
}

std::string ZuzaviFindMatcher::compile(const std::string& pattern) {
  pattern_ = pattern;
  failure_.clear();
  return compileNow();
}

std::string ZuzaviFindMatcher::compileNow() {
  release();
  const int rc = ::regcomp(&re_, pattern_.c_str(), REG_EXTENDED | REG_NOSUB);
  if (rc != 0) {
    char message[256];
    ::regerror(rc, &re_, message, sizeof message);
    return message;
  }
  compiled_ = true;
  sinceCheck_ = 0;
  residentAtCompile_ = residentBytes();
  return {};
}

bool ZuzaviFindMatcher::matches(const char* text, size_t length) {
  if (!compiled_) return false;
  const bool found = ::regexec(&re_, text, 0, nullptr, 0) == 0;
  sinceCheck_ += length + 1;
  if (sinceCheck_ >= kFindMatcherCheckBytes) {
    sinceCheck_ = 0;
    const size_t now = residentBytes();
    if (now > residentAtCompile_ && now - residentAtCompile_ > kFindMatcherMaxGrowth) {
      ++recompilations_;
      // The states freed go back to the system, so that the resident memory
      // measures the new states only.
      release();
      ::malloc_trim(0);
      failure_ = compileNow();
    }
  }
  return found;
}
