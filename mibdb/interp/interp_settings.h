// The settings of the zuzavi command interpreter.
//
// One process-wide set; commands change it and it persists from one command
// line to the next. The SNMP engine reads it for every request (agent,
// community, port, timeout, retries, dump and print styles, names) and keeps
// the figures of the last request command in lastQuery.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mibdb/usm/usm_security.h"

// The agent that requests go to, as the agent command resolved it.
struct ZuzaviAgent {
  bool set = false;
  uint32_t address = 0;   // IPv4 address in network byte order
  bool v6 = false;        // the agent is the IPv6 address6 instead
  std::array<uint8_t, 16> address6{};
  uint16_t port = 0;      // a port given with the address ("[::1]:1161"); 0: none
  std::string hostName;   // official name of the host entry, or the text given
  std::string aliases;    // every alias of the host, each preceded by one blank
};

// Source and destination party and context of the party message form.
struct ZuzaviAuth {
  bool set = false;
  std::string sourceParty;
  std::string destinationParty;
  std::string context;
};

// The SNMPv3 user of the requests (USM command) and the context (CONTEXT).
// Only the keys derived from the passwords are kept, never the passwords.
struct ZuzaviUsm {
  bool set = false;
  usm::UsmUser user;
  // Every user given with USM (the last of each name), whose version-3
  // traps and informs traplisten takes.
  std::vector<usm::UsmUser> trapUsers;
  std::string context;
};

// Figures of the last request command, shown by status.
struct ZuzaviQueryStats {
  int messagesReceived = 0;
  int totalSeconds = 0;
  int totalMicroseconds = 0;
};

// Packet dump style flags.
inline constexpr int kZuzaviDumpHex = 1;
inline constexpr int kZuzaviDumpPretty = 2;
// Integer print format flags.
inline constexpr int kZuzaviPrintDecimal = 1;
inline constexpr int kZuzaviPrintHex = 2;
inline constexpr int kZuzaviPrintType = 4;
// Timestamp settings.
inline constexpr int kZuzaviTimestampOff = 0;
inline constexpr int kZuzaviTimestampOn = 1;
inline constexpr int kZuzaviTimestampDecimal = 2;

// SNMP versions of the version setting.
inline constexpr int kZuzaviVersion1 = 1;
inline constexpr int kZuzaviVersion2c = 2;
inline constexpr int kZuzaviVersion3 = 3;
// The repetitions a bulk walk asks for in each getbulk.
inline constexpr int kZuzaviBulkWalkRepetitions = 50;

// The largest values the numeric settings take: a day of waiting for one
// answer or between repetitions, and a thousand retries, are already far
// beyond any use; larger numbers are refused when given.
inline constexpr int kZuzaviMaxTimeout = 86400;
inline constexpr int kZuzaviMaxRepeat = 86400;
inline constexpr int kZuzaviMaxRetry = 1000;

struct ZuzaviSettings {
  ZuzaviAgent agent;
  std::optional<std::string> community;
  int port = 161;
  int timeout = 5;          // seconds, above 0
  int retry = 1;
  int repeat = 0;           // seconds between repeated requests; 0 is off
  std::optional<std::string> repeatSeparator;
  int dumpStyle = 0;
  int printFormat = kZuzaviPrintDecimal;
  bool shortNames = true;
  bool useNames = true;     // resolve descriptors; off with the tool's -n
  bool checkTypes = false;
  bool strictSnmp = true;
  // Values of objects whose textual convention has a DISPLAY-HINT printed
  // by it (hints command); off keeps the plain value texts.
  bool displayHints = false;
  // Names and values as net-snmp's tools print them (readable command):
  // IF-MIB::ifType.1, instances decoded by their INDEX, identifier values by
  // name, enumerations through textual conventions. Off keeps the plain texts.
  bool readable = false;
  int timestamps = kZuzaviTimestampOff;
  std::optional<std::string> logFileName;
  int snmpVersion = kZuzaviVersion1;
  // What a getbulk asks for; a bulk walk asks 0 and kZuzaviBulkWalkRepetitions.
  int bulkNonRepeaters = 0;
  int bulkMaxRepetitions = 50;
  ZuzaviAuth auth;
  ZuzaviUsm usm;
  ZuzaviQueryStats lastQuery;
  bool exitRequested = false;
};

ZuzaviSettings& zuzavi_settings();

// Puts every setting back to its initial value and closes the log file.
void zuzavi_reset_settings();
