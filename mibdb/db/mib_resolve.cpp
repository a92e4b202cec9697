// Identifier text to MibOid and back. No allocation: results are written
// into the static areas of mib_results.h.
#include <cstring>

#include <string_view>

#include "mibdb/db/mib.h"
#include "mibdb/db/mib_results.h"
#include "mibdb/db/mib_state.h"

MibOid gMibResultOid;
uint32_t gMibResultIds[kMibMaxSubIds];
char gMibResultText[kMibTextArea];

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSeparator(char c) { return c == '.' || c == '_'; }

size_t descriptorLength(const char* p) {
  size_t n = 0;
  while (p[n] && !isSeparator(p[n])) ++n;
  return n;
}

// strcmp order of the descriptor p[0..len) against the NUL-terminated name.
int compareDescriptor(const char* p, size_t len, const char* name) {
  for (size_t i = 0; i < len; ++i) {
    int c = int(static_cast<unsigned char>(p[i])) - int(static_cast<unsigned char>(name[i]));
    if (c != 0) return c;  // also covers the end of name (its NUL is lower)
  }
  return name[len] == 0 ? 0 : -1;
}

// Each step keeps the names that bound the part of the index it is in, so
// a node outside them (a damaged index that loops) ends the search.
MibNode* searchIndex(MibNode* n, const char* p, size_t len) {
  const char* low = nullptr;
  const char* high = nullptr;
  while (n) {
    if ((low && std::strcmp(n->name, low) <= 0) || (high && std::strcmp(n->name, high) >= 0)) return nullptr;
    int c = compareDescriptor(p, len, n->name);
    if (c == 0) return n;
    if (c < 0) {
      high = n->name;
      n = mibLeft(n);
    } else {
      low = n->name;
      n = mibRight(n);
    }
  }
  return nullptr;
}

MibNode* searchChain(MibNode* n, const char* p, size_t len) {
  // Siblings mostly differ early (often in the first byte after a shared
  // prefix), so a plain equality test over the known length is enough.
  for (; n; n = mibNext(n)) {
    if (n->name[0] == (len ? p[0] : 0) && std::strncmp(n->name, p, len) == 0 && n->name[len] == 0) return n;
  }
  return nullptr;
}

// Decimal sub-identifiers and backquoted texts up to the end of the text.
bool parseNumericTail(const char* p, MibOidBuilder& b) {
  while (*p) {
    if (isDigit(*p)) {
      uint32_t value = 0;
      while (isDigit(*p)) {
        uint32_t d = uint32_t(*p - '0');
        if (value > (UINT32_MAX - d) / 10) return false;  // above 4294967295
        value = value * 10 + d;
        ++p;
      }
      if (*p) {
        if (!isSeparator(*p)) return false;
        ++p;
      }
      if (!b.push(value)) return false;
    } else {
      if (*p != '`' || !p[1]) return false;
      ++p;
      while (*p && *p != '`') {
        if (!b.push(static_cast<unsigned char>(*p))) return false;
        ++p;
      }
      if (*p != '`') return false;
      ++p;  // the next sub-identifier follows the closing backquote directly
    }
  }
  return true;
}

// Text writer over the static text area; refuses to write past it.
class TextOut {
 public:
  TextOut() : at_(gMibResultText) {}
  bool put(const char* s, size_t n) {
    if (n >= size_t(end_ - at_)) return false;
    std::memcpy(at_, s, n);
    at_ += n;
    return true;
  }
  bool put(const char* s) { return put(s, std::strlen(s)); }
  bool putArc(uint32_t v) {
    char buf[12];
    char* q = buf + sizeof buf;
    do {
      *--q = char('0' + v % 10);
      v /= 10;
    } while (v);
    *--q = '.';
    return put(q, size_t(buf + sizeof buf - q));
  }
  const char* finish() {
    *at_ = 0;
    return gMibResultText;
  }

 private:
  char* at_;
  char* const end_ = gMibResultText + kMibTextArea;
};

const char* numericText(const MibOid* oid) {
  TextOut out;
  for (uint32_t i = 0; i < oid->count; ++i) {
    if (!out.putArc(oid->ids[i])) return nullptr;
  }
  return out.finish();
}

}  // namespace

const MibOid* mibIdentifierOf(const MibNode* node) {
  uint32_t depth = 0;
  const MibNode* top = node;
  for (; mibParent(top); top = mibParent(top)) {
    if (++depth > kMibMaxSubIds) return nullptr;
  }
  // Only the root has no parent; a node that climbs to another is damaged.
  if (top != mibState().root) return nullptr;
  uint32_t i = depth;
  for (const MibNode* n = node; mibParent(n); n = mibParent(n)) gMibResultIds[--i] = n->arc;
  gMibResultOid.count = depth;
  gMibResultOid.ids = gMibResultIds;
  return &gMibResultOid;
}

namespace {

const MibOid* nameToOid(const char* text) {
  if (!text || !*text) return nullptr;
  MibDatabaseState& s = mibState();
  MibOidBuilder b;
  MibNode* chain = mibChild(s.root);
  const char* p = text;

  if (*p == '_') {
    if (!s.internet) return nullptr;
    for (uint32_t arc : {1u, 3u, 6u, 1u}) b.push(arc);
    chain = mibChild(s.internet);
    ++p;
  } else if (*p == '.') {
    ++p;
  } else if (!isDigit(*p)) {
    size_t len = descriptorLength(p);
    MibNode* n = searchIndex(s.indexRoot, p, len);
    if (!n) return nullptr;
    p += len;
    if (*p) ++p;
    const MibOid* full = mibIdentifierOf(n);
    if (!full) return nullptr;
    b.count = full->count;
    chain = mibChild(n);
  }

  while (chain && *p && !isDigit(*p) && *p != '`') {
    size_t len = descriptorLength(p);
    MibNode* n = searchChain(chain, p, len);
    if (!n) break;  // the numeric part below fails on it
    p += len;
    if (*p) ++p;
    if (!b.push(n->arc)) return nullptr;
    chain = mibChild(n);
  }

  if (!parseNumericTail(p, b)) return nullptr;
  if (b.count < 2) return nullptr;
  if (gMibResultIds[0] > 2) return nullptr;
  if (gMibResultIds[0] < 2 && gMibResultIds[1] > 39) return nullptr;
  return b.result();
}

}  // namespace

// The results of the resolution calls come from what was read of the file; a
// read that found the file changed makes the call fail as for a damaged file.
namespace {

// "IF-MIB::ifInOctets.1" names ifInOctets.1 when IF-MIB is a module of the
// database; the text after the module is read as any other. nullptr for a
// module the database does not hold; the text itself when it names none.
const char* withoutModule(const char* text) {
  if (!text) return text;
  const char* sep = nullptr;
  for (const char* p = text; *p && *p != '.' && *p != '`'; ++p)
    if (p[0] == ':' && p[1] == ':') {
      sep = p;
      break;
    }
  if (!sep) return text;
  const std::string_view module(text, size_t(sep - text));
  for (int i = 0; const char* name = mib_module_name(i); ++i)
    if (module == name) return sep + 2;
  return nullptr;
}

}  // namespace

const MibOid* mib_name_to_oid(const char* text) {
  if (mib_ensure_loaded() != MIB_OK) return nullptr;
  text = withoutModule(text);
  if (!text) return nullptr;
  const MibOid* result = nameToOid(text);
  return mibState().fileChanged ? nullptr : result;
}

const MibOid* mib_parse_numeric_oid(const char* text) {
  if (!text || !*text) return nullptr;
  MibOidBuilder b;
  const char* p = text;
  if (*p == '_') {
    for (uint32_t arc : {1u, 3u, 6u, 1u}) b.push(arc);
    ++p;
  } else if (*p == '.') {
    ++p;
  }
  if (!parseNumericTail(p, b)) return nullptr;
  return b.result();
}

namespace {

const char* oidToName(const MibOid* oid, int shortForm) {
  const MibDatabaseState& s = mibState();
  const MibNode* path[kMibMaxSubIds];
  uint32_t matched = 0;
  MibNode* chain = mibChild(s.root);
  while (matched < oid->count && chain) {
    uint32_t arc = oid->ids[matched];
    MibNode* n = mibFindArc(chain, arc);
    if (!n || n->arc != arc) break;
    if (matched == kMibMaxSubIds) return nullptr;
    path[matched++] = n;
    chain = mibChild(n);
  }
  if (matched == 0) return numericText(oid);

  TextOut out;
  if (shortForm) {
    if (!out.put(path[matched - 1]->name)) return nullptr;
  } else {
    for (uint32_t i = 0; i < matched; ++i) {
      if (!out.put(".", 1) || !out.put(path[i]->name)) return nullptr;
    }
  }
  for (uint32_t i = matched; i < oid->count; ++i) {
    if (!out.putArc(oid->ids[i])) return nullptr;
  }
  return out.finish();
}

}  // namespace

const char* mib_oid_to_name(const MibOid* oid, int shortForm) {
  if (mib_ensure_loaded() != MIB_OK || !oid) return nullptr;
  const char* result = oidToName(oid, shortForm);
  return mibState().fileChanged ? nullptr : result;
}

const char* mib_oid_to_numeric(const MibOid* oid) {
  if (!oid) return nullptr;
  return numericText(oid);
}
