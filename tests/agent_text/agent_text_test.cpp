// Octet strings from agents as window text: UTF-8 when the bytes are valid
// UTF-8, else one character per byte.
#include <gtest/gtest.h>

#include <QString>
#include <string>

#include "snmp/render/agent_text.h"

namespace {

TEST(AgentTextTest, Utf8WhenValidElseOneCharacterPerByte) {
  const struct {
    const char* name;
    std::string bytes;
    QString shown;
  } cases[] = {
      {"empty", "", QString()},
      {"ASCII", "Linux host 6.1", QStringLiteral("Linux host 6.1")},
      {"UTF-8 two-byte", "caf\xC3\xA9", QString::fromUtf8("caf\xC3\xA9")},
      {"UTF-8 three-byte", "\xE2\x82\xAC 5", QString(QChar(0x20AC)) + QStringLiteral(" 5")},
      {"UTF-8 four-byte", "\xF0\x9F\x98\x80", QString::fromUtf8("\xF0\x9F\x98\x80")},
      {"highest code point", "\xF4\x8F\xBF\xBF", QString::fromUcs4(U"\U0010FFFF")},
      {"Latin-1 byte", "caf\xE9", QStringLiteral("caf") + QChar(0xE9)},
      {"sequence cut short at the end", "ab\xC3", QStringLiteral("ab") + QChar(0xC3)},
      {"continuation byte alone", "\x80x", QString(QChar(0x80)) + QStringLiteral("x")},
      {"overlong slash", "\xC0\xAF", QString(QChar(0xC0)) + QChar(0xAF)},
      {"overlong three-byte", "\xE0\x80\xAF", QString(QChar(0xE0)) + QChar(0x80) + QChar(0xAF)},
      {"surrogate", "\xED\xA0\x80", QString(QChar(0xED)) + QChar(0xA0) + QChar(0x80)},
      {"above U+10FFFF", "\xF4\x90\x80\x80", QString(QChar(0xF4)) + QChar(0x90) + QChar(0x80) + QChar(0x80)},
      {"binary without NUL", "\x01\xFF\xFE\x7F", QString(QChar(0x01)) + QChar(0xFF) + QChar(0xFE) + QChar(0x7F)},
      {"valid UTF-8 then a stray byte", "\xC3\xA9\xE9", QString(QChar(0xC3)) + QChar(0xA9) + QChar(0xE9)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AgentTextToQString(c.bytes), c.shown) << c.name;
    // Whichever way a text was read, no byte is lost: it reads back to the
    // same bytes in the form it was read in.
    const QString shown = AgentTextToQString(c.bytes);
    const QByteArray back = IsValidUtf8(c.bytes) ? shown.toUtf8() : shown.toLatin1();
    EXPECT_EQ(back.toStdString(), c.bytes) << c.name;
  }
}

}  // namespace
