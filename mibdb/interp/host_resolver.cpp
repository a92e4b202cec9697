#include "mibdb/interp/host_resolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

bool fromHostEntry(const hostent* entry, ZuzaviAgent* out) {
  if (!entry || entry->h_addrtype != AF_INET || entry->h_length != 4 || !entry->h_addr_list || !entry->h_addr_list[0])
    return false;
  uint32_t address;
  std::memcpy(&address, entry->h_addr_list[0], 4);
  out->set = true;
  out->address = address;
  out->hostName = entry->h_name ? entry->h_name : "";
  out->aliases.clear();
  for (char** alias = entry->h_aliases; alias && *alias; ++alias) {
    out->aliases.push_back(' ');
    out->aliases.append(*alias);
  }
  return true;
}

// Calls a reentrant host lookup with a buffer that grows until it fits.
template <typename Lookup>
bool lookupHost(Lookup lookup, ZuzaviAgent* out) {
  std::vector<char> buffer(1024);
  for (;;) {
    hostent entry{};
    hostent* result = nullptr;
    int herr = 0;
    int rc = lookup(&entry, buffer.data(), buffer.size(), &result, &herr);
    if (rc == ERANGE && buffer.size() < (1u << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    return rc == 0 && result && fromHostEntry(result, out);
  }
}

}  // namespace

bool zuzavi_resolve_host(const char* text, ZuzaviAgent* out) {
  if (!text || !*text) return false;
  bool found = lookupHost(
      [text](hostent* e, char* b, size_t n, hostent** r, int* h) { return gethostbyname_r(text, e, b, n, r, h); },
      out);
  if (found) return true;

  in_addr dotted{};
  bool isDotted = inet_aton(text, &dotted) != 0;
  if (isDotted) {
    found = lookupHost(
        [&dotted](hostent* e, char* b, size_t n, hostent** r, int* h) {
          return gethostbyaddr_r(&dotted, sizeof dotted, AF_INET, e, b, n, r, h);
        },
        out);
    if (found) return true;
  }
  // A text that begins with a digit stands for the address itself; one that
  // is not a valid dotted address resolves to nothing rather than to a
  // broadcast address.
  if (isDotted && text[0] >= '0' && text[0] <= '9') {
    out->set = true;
    out->address = dotted.s_addr;
    out->hostName = text;
    out->aliases.clear();
    return true;
  }
  return false;
}

std::string zuzavi_dotted_address(uint32_t address) {
  in_addr a{};
  a.s_addr = address;
  char text[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, &a, text, sizeof text);
  return text;
}
