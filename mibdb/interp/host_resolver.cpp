/*
 * Turns an agent text into a ZuzaviAgent: zuzavi_resolve_host strips an optional "udp6:" or "udp:"
 * prefix and a bracket or port suffix, then tries IPv4 (a forward lookup, a reverse lookup of a
 * dotted address, or the dotted text itself) before IPv6 (a literal with its reverse name, or a
 * name's IPv6 address). Every lookup goes through lookupHost, which calls a reentrant resolver
 * with a growing buffer and hands the host entry to fromHostEntry. The result is built in a local
 * agent and moved into *out only on success, so a failed call leaves *out untouched.
 */
#include "mibdb/interp/host_resolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Only the entry's first address is taken, and only an IPv4 entry of 4 bytes or an IPv6 entry of
// 16; any other family or length returns false before *out is written.
bool fromHostEntry(const hostent* entry, ZuzaviAgent* out) {
  if (!entry || !entry->h_addr_list || !entry->h_addr_list[0]) return false;
  if (entry->h_addrtype == AF_INET && entry->h_length == 4) {
    uint32_t address;
    // The bytes are copied as the entry holds them, so the address stays in network byte order.
    std::memcpy(&address, entry->h_addr_list[0], 4);
    out->address = address;
    out->v6 = false;
  } else if (entry->h_addrtype == AF_INET6 && entry->h_length == 16) {
    std::memcpy(out->address6.data(), entry->h_addr_list[0], 16);
    out->address = 0;
    out->v6 = true;
  } else {
    return false;
  }
  out->set = true;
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
    // The buffer starts at 1024 bytes and doubles on each ERANGE: 1024, 2048, and so on up to
    // 1048576; an ERANGE at that size ends the loop with false.
    if (rc == ERANGE && buffer.size() < (1u << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    return rc == 0 && result && fromHostEntry(result, out);
  }
}

// A port text of 1 to 65535.
bool parsePort(const std::string& digits, uint16_t* port) {
  // At most five digits reach strtol, so it cannot overflow; "0" and "65536" pass this test but
  // fail the range check.
  if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  const long p = std::strtol(digits.c_str(), nullptr, 10);
  if (p < 1 || p > 65535) return false;
  *port = static_cast<uint16_t>(p);
  return true;
}

// An IPv6 host: an address as it stands (named by reverse lookup when it
// has a name), or a name's first IPv6 address.
bool resolveIpv6(const std::string& host, ZuzaviAgent* out) {
  in6_addr literal{};
  if (inet_pton(AF_INET6, host.c_str(), &literal) == 1) {
    const bool named = lookupHost(
        [&literal](hostent* e, char* b, size_t n, hostent** r, int* h) {
          return gethostbyaddr_r(&literal, sizeof literal, AF_INET6, e, b, n, r, h);
        },
        out);
    // A literal without a reverse name takes the text itself as its name.
    if (!named) {
      out->hostName = host;
      out->aliases.clear();
    }
    // The address comes from the literal in either case, replacing whatever the reverse entry
    // held.
    out->set = true;
    out->v6 = true;
    out->address = 0;
    std::memcpy(out->address6.data(), &literal, 16);
    return true;
  }
  return lookupHost(
      [&host](hostent* e, char* b, size_t n, hostent** r, int* h) {
        return gethostbyname2_r(host.c_str(), AF_INET6, e, b, n, r, h);
      },
      out);
}

bool resolveIpv4(const char* text, ZuzaviAgent* out);

}  // namespace

bool zuzavi_resolve_host(const char* text, ZuzaviAgent* out) {
  if (!text || !*text) return false;
  std::string host = text;
  uint16_t port = 0;
  bool onlyV6 = false, onlyV4 = false;
  // rfind with position 0 tests for a prefix.
  if (host.rfind("udp6:", 0) == 0) {
    onlyV6 = true;
    host.erase(0, 5);
  } else if (host.rfind("udp:", 0) == 0) {
    onlyV4 = true;
    host.erase(0, 4);
  }
  // "[::1]:1161" gives host "::1" and port 1161; text after ']' other than ":port", a "udp:"
  // prefix, or content that is not an IPv6 address all fail.
  if (!host.empty() && host[0] == '[') {
    const size_t close = host.find(']');
    if (close == std::string::npos) return false;
    const std::string rest = host.substr(close + 1);
    if (!rest.empty() && (rest[0] != ':' || !parsePort(rest.substr(1), &port))) return false;
    host = host.substr(1, close - 1);
    in6_addr literal{};
    if (onlyV4 || inet_pton(AF_INET6, host.c_str(), &literal) != 1) return false;
    onlyV6 = true;
  } else if ((onlyV6 || onlyV4) && std::count(host.begin(), host.end(), ':') == 1) {
    const size_t colon = host.find(':');
    if (!parsePort(host.substr(colon + 1), &port)) return false;
    host.erase(colon);
  }
  if (host.empty()) return false;
  in6_addr literal{};
  const bool ipv6Text = inet_pton(AF_INET6, host.c_str(), &literal) == 1;
  ZuzaviAgent found;
  bool ok = false;
  if (!onlyV6 && !ipv6Text) ok = resolveIpv4(host.c_str(), &found);
  // IPv6 is tried whenever IPv4 gave nothing, unless "udp:" asked for IPv4 only.
  if (!ok && !onlyV4) ok = resolveIpv6(host, &found);
  if (!ok) return false;
  // A port of 0 means no port was given.
  found.port = port;
  *out = std::move(found);
  return true;
}

std::string zuzavi_agent_address_text(const ZuzaviAgent& agent) {
  if (!agent.v6) return zuzavi_dotted_address(agent.address);
  char text[INET6_ADDRSTRLEN] = "";
  inet_ntop(AF_INET6, agent.address6.data(), text, sizeof text);
  return text;
}

namespace {

bool resolveIpv4(const char* text, ZuzaviAgent* out) {
  // A dotted text is first tried as a host name too; the resolver may already give an entry for
  // it.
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
    // s_addr is in network byte order, like agent.address.
    out->address = dotted.s_addr;
    out->hostName = text;
    out->aliases.clear();
    return true;
  }
  return false;
}

}  // namespace

std::string zuzavi_dotted_address(uint32_t address) {
  in_addr a{};
  a.s_addr = address;
  char text[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, &a, text, sizeof text);
  return text;
}
