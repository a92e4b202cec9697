// What an SNMP engine that receives informs keeps across runs in a small
// file of its own: its engine ID and the count of its starts
// (snmpEngineBoots). Its time starts at 0 with each run, so the boots must
// go up at each start: a sender that remembers the engine's boots and time
// takes a report's clock only when the boots are greater, or equal with a
// later time (RFC 3414 3.2 step 7), and would otherwise stay outside the
// time window for good. Used by the Trap Log window (TrapEngine.Dat) and by
// zuzavi's traplisten.
//
// The file is two lines, "engineID=" and the ID in hexadecimal, "boots="
// and the count in decimal; it is read with a bound and replaced through a
// temporary file in its folder renamed over it, readable and writable by
// its owner only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace usm {

struct EngineStartFile {
  static constexpr size_t kMaxFileBytes = 4096;
  // Where snmpEngineBoots stays (RFC 3414 2.2.2).
  static constexpr int32_t kMaxBoots = 2147483647;

  std::string engineId;
  int32_t boots = 0;

  std::string text() const;
  // False for a damaged text: other lines, an engine ID of fewer than 5 or
  // more than 32 octets, boots that are no number up to kMaxBoots.
  static bool parse(const std::string& text, EngineStartFile* out);

  // Counts one more start of the engine kept at `path` and writes it back.
  // `engineId` is the ID the engine answers with; an empty one keeps the
  // file's (a new random one when the file holds none). The count starts
  // again at 1 when the file is missing, damaged or too long, or holds
  // another engine ID. When the file cannot be written, the start still
  // serves this run and *error says why.
  static EngineStartFile countStart(const std::string& path, const std::string& engineId, std::string* error);
};

}  // namespace usm
