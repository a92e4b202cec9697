// One received notification as the trap log shows it: every text already
// made on the receiver's thread, so the GUI thread only copies it into a row.
//
// A trap can carry 64 KB of values and the receiver takes traps from anyone,
// so a record keeps bounded texts: each value (and every other text) up to
// kMaxKeptText characters, the variables up to kMaxKeptBindings characters
// in all, each cut said in the text itself. The grid's line shows less
// (kMaxShownValue of each value); the detail box shows all that is kept.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

struct CTrapRecord {
  // Characters of one text kept (a value, a name, the community, ...).
  static constexpr size_t kMaxKeptText = 4096;
  // Characters of the variables' names and values kept in all; the
  // variables beyond are counted in a last line.
  static constexpr size_t kMaxKeptBindings = 16384;
  // Characters of one value in the grid's line, and of the whole line.
  static constexpr size_t kMaxShownValue = 128;
  static constexpr size_t kMaxShownLine = 1024;

  std::string time;          // local time of arrival, "2026-12-13 10:20:30"
  std::string address;       // sender's dotted address
  int port = 0;              // sender's UDP port
  std::string hostName;      // sender's host name; empty when it has none
  std::string kind;          // "v1 Trap", "v2c Trap", "v2c Inform", "v3 Trap", "v3 Inform"
  std::string trapOid;       // identifier of the notification (".1.3.6.1.6.3.1.1.5.1"), for its definition
  std::string trapName;      // its name from the MIB database, or what stands for it
  std::string enterprise;    // enterprise identifier as a name (numeric when unknown)
  std::string community;
  std::string user;          // the SNMPv3 user of a version-3 notification (which has no community)
  std::string upTime;        // time stamp rendered as TimeTicks
  // Variable bindings: name in short form and value as the Browser page renders it.
  std::vector<std::pair<std::string, std::string>> bindings;
  // The number of each binding's value that shows by name (an identifier
  // value), in the bindings' order, empty for the others; the detail box
  // shows it after the value. At most as many as the bindings.
  std::vector<std::string> valueNumbers;

  // "name = value; name = value" for the grid's column, each value cut to
  // kMaxShownValue characters and the line to kMaxShownLine.
  std::string BindingsLine() const;
  // Every field, one per line, for the detail box and for copying.
  std::string DetailText() const;

  // Cuts every text to the bounds above, saying so at each cut; the
  // variables over kMaxKeptBindings (and `notRendered` more that the caller
  // did not render at all) go, counted in a last line. A bounded record
  // stays as it is.
  void Bound(size_t notRendered = 0);
  // The bytes the record holds: its texts and their bookkeeping.
  size_t KeptBytes() const;

  // The text cut to at most `limit` characters, the cut said at its end
  // ("... [N more characters not kept]"); a text within the limit as it is.
  static std::string CutText(std::string text, size_t limit = kMaxKeptText);
};
