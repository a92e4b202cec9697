// Texts of the stored files (workspace, settings and list files) are bytes,
// written by an 8-bit program. Widgets show and edit them through these two
// conversions, Latin-1 both ways, so that every byte survives a round trip:
// an unchanged text is written back byte for byte, whatever it holds.
#pragma once

#include <QString>
#include <string>

// The bytes as a text for a widget (each byte one character).
QString FromStoredText(const std::string& bytes);

// A widget's text as bytes for a stored file. Characters above U+00FF have
// no byte of their own and become "?"; every text that came from
// FromStoredText converts back to the same bytes.
std::string ToStoredText(const QString& text);
