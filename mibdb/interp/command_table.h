// The interpreter's command table and the value-type table of the set command.
//
// A typed word selects the first entry whose command word it is a prefix of,
// being at least the entry's minimum length long; words match case-sensitively
// (commands are typed in lower case). The upper-case part of a help text is
// the minimum prefix.
#pragma once

#include <cstddef>
#include <span>

enum class ZuzaviCommand {
  Agent, Auth, Bulk, CheckType, Community, Describe, Dump, Exit, Find, Get,
  GetBulk, GetNext, Help, List, Log, LogFile, Lookup, MibFile, ModuleList,
  MQuery, Port, Print, QNext, Query, Quit, Repeat, RepeatSep, Retry, Set,
  ShortNames, Status, StrictSnmp, TcDescribe, TcList, Timeout, Timestamp,
  TrapListen, Version, Walk, Hints, Prometheus, Usm, Context, Definition, Readable,
};

struct ZuzaviCommandEntry {
  const char* word;
  size_t minLength;
  ZuzaviCommand command;
  const char* help;
  const char* description;
};

struct ZuzaviValueTypeEntry {
  const char* word;
  size_t minLength;
  const char* help;
  const char* description;
  int type;  // ZuzaviValueType
};

std::span<const ZuzaviCommandEntry> zuzavi_commands();
std::span<const ZuzaviValueTypeEntry> zuzavi_value_types();

// The entry the typed word selects, or nullptr.
const ZuzaviCommandEntry* zuzavi_match_command(const char* word);
const ZuzaviValueTypeEntry* zuzavi_match_value_type(const char* word);
