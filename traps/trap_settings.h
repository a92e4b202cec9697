// The trap log's own settings file, "TrapLog.Dat" beside Options.Dat: the
// UDP port it listens on when the standard trap port cannot be had. One line
// "port=N". A missing or damaged file gives the default port; saving goes
// through a temporary file and a rename.
#pragma once

#include <cstdint>
#include <string>

struct CTrapSettings {
  static constexpr const char* kFileName = "TrapLog.Dat";
  static constexpr uint16_t kStandardPort = 162;
  static constexpr uint16_t kDefaultPort = 10162;
  // Longer files are not ours.
  static constexpr size_t kMaxFileBytes = 4096;

  uint16_t port = kDefaultPort;

  // False when the file is there but cannot be read or is damaged (the
  // default stays); true for a good file and for a missing one.
  bool Load(const std::string& path);
  bool Save(const std::string& path, std::string* error) const;

  // The port of "port=N" (1 to 65535), or 0 when the text is not one.
  static uint16_t ParsePort(const std::string& text);
};
