/*
 * Decides how bytes from an agent become a QString. IsValidUtf8 walks the buffer one encoded
 * character at a time, and AgentTextToQString decodes as UTF-8 only when that walk accepts the
 * whole buffer, otherwise as Latin-1.
 */
#include "snmp/render/agent_text.h"

bool IsValidUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    const unsigned char lead = *p;
    if (lead < 0x80) {
      ++p;
      continue;
    }
    int follow = 0;
    // The range of the first continuation byte rules out overlong forms,
    // surrogates and code points above U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      follow = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      follow = 2;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      follow = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // Fewer bytes remain than the lead byte promises, so a sequence cut off at the end is refused.
    if (end - p <= follow) return false;
    if (p[1] < low || p[1] > high) return false;
    for (int i = 2; i <= follow; ++i)
      if ((p[i] & 0xC0) != 0x80) return false;
    p += follow + 1;
  }
  return true;
}

QString AgentTextToQString(const std::string& bytes) {
  const auto size = static_cast<qsizetype>(bytes.size());
  return IsValidUtf8(bytes) ? QString::fromUtf8(bytes.data(), size) : QString::fromLatin1(bytes.data(), size);
}
