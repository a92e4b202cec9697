#include "mibdb/engine/packet_dump.h"

#include <cctype>
#include <cstdio>

#include "mibdb/interp/host_resolver.h"
#include "mibdb/interp/zuzavi_output.h"

namespace {

// One hex line: four spaces, up to 16 octets as "%02X " padded to 48
// characters, a blank, the same octets as characters ("." when not printable).
std::string hexLine(std::span<const uint8_t> octets) {
  char hex[16 * 3 + 1];
  char text[17];
  size_t h = 0;
  for (size_t i = 0; i < octets.size(); ++i) {
    std::snprintf(hex + h, sizeof hex - h, "%02X ", octets[i]);
    h += 3;
    text[i] = std::isprint(octets[i]) ? static_cast<char>(octets[i]) : '.';
  }
  hex[h] = '\0';
  text[octets.size()] = '\0';
  char line[128];
  std::snprintf(line, sizeof line, "%s%-48s %s\n", "    ", hex, text);
  return line;
}

}  // namespace

std::string zuzavi_packet_dump_text(bool sent, std::span<const uint8_t> packet, const std::string& address,
                                    int style) {
  std::string s;
  char head[64];
  std::snprintf(head, sizeof head, sent ? "Sent %d byte packet to " : "Received %d byte packet from ",
                static_cast<int>(packet.size()));
  s += head;
  s += address;
  s += "\n";
  if (style & 1) {
    for (size_t at = 0; at < packet.size(); at += 16)
      s += hexLine(packet.subspan(at, packet.size() - at < 16 ? packet.size() - at : 16));
  }
  if (style & 2) s += "Pretty dump not implemented yet.\n";
  return s;
}

void zuzavi_dump_packet(bool sent, std::span<const uint8_t> packet, const UdpEndpoint& peer, int style) {
  if (!style) return;
  const std::string text = zuzavi_packet_dump_text(sent, packet, UdpAddressText(peer), style);
  // Through "%s" so that the octets shown as characters are never read as a format.
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    zuzavi_print("%s\n", text.substr(start, nl - start).c_str());
    start = nl + 1;
  }
}
