// Texts that agents send (octet strings rendered as text: sysDescr,
// sysContact, a DisplayString value) as the window shows them. Current
// agents send UTF-8; older ones an 8-bit character set. A text that is valid
// UTF-8 is shown as UTF-8, any other as Latin-1 (each byte one character),
// so that no byte is lost or shown as a replacement character.
//
// Not for texts of the stored files: those go through stored_text.h, which
// keeps their bytes for writing back.
#pragma once

#include <QString>
#include <string>
#include <string_view>

QString AgentTextToQString(const std::string& bytes);

// Whether the bytes are well-formed UTF-8: no stray or missing continuation
// bytes, no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);
