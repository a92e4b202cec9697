/*
 * Holds two constant tables, the interpreter's command words and the set command's value-type
 * words, each row with its minimum abbreviation length and help texts, and resolves a typed word
 * to a row. Both lookups go through matchPrefix, which scans a table from its start and takes the
 * first row the word abbreviates, so row order decides between words with a common beginning. The
 * spans give other code read access to every row.
 */
#include "mibdb/interp/command_table.h"

#include <cstring>

#include "mibdb/interp/request_engine.h"

namespace {

using C = ZuzaviCommand;

// Lengths decide which abbreviations work: "getn" passes over get (it is longer than "get") and
// getbulk (not a prefix) to reach getnext; "con" matches nothing, being shorter than context's 4
// and no prefix of community; "repeats" is longer than repeat and shorter than repeatsep's 9, so
// repeatsep must be typed in full.
constexpr ZuzaviCommandEntry kCommands[] = {
    {"agent", 2, C::Agent, "AGent <agent IP address>\t", "Set the agent to query"},
    {"auth", 2, C::Auth, "AUth [noauth | <source party> <dest party> <context>] ", "Set the authorization to use"},
    {"bulk", 2, C::Bulk, "BUlk <variable> ...\t\t", "Walk the tables specified using getbulks"},
    {"checktype", 6, C::CheckType, "CHECKType [off | on]\t\t", "Verifies the a variables type matches MIB DB type."},
    {"community", 2, C::Community, "COmmunity <community string>\t", "Set the community string"},
    {"context", 4, C::Context, "CONText [<context name>]\t", "Set the SNMPv3 context name"},
    {"definition", 3, C::Definition, "DEFinition <variable> ...\t\t", "Show the whole definition of a list of variables"},
    {"describe", 3, C::Describe, "DEScribe <variable> ...\t\t", "Show description for a list of variables"},
    {"dump", 2, C::Dump, "DUmp [off | hex | pretty] ...\t", "Set the output formats"},
    {"exit", 4, C::Exit, "EXIT\t\t\t\t", "Quit zuzavi"},
    {"find", 4, C::Find, "FIND <regular expression>\t", "Find oid's that match the regular expresssion"},
    {"get", 1, C::Get, "Get <variable> ...\t\t", "Get a list of variables"},
    {"getbulk", 4, C::GetBulk, "GETBulk <variable> ...\t\t", "Getbulk a list of variables"},
    {"getnext", 4, C::GetNext, "GETNext <variable> ...\t\t", "Getnext a list of variables"},
    {"help", 1, C::Help, "Help\t\t\t\t", "This message"},
    {"hints", 5, C::Hints, "HINTS [off | on]\t\t", "Render values by their textual convention's DISPLAY-HINT"},
    {"list", 4, C::List, "LIST <variable> ...\t\t", "Show the children of a variable"},
    {"log", 3, C::Log, "LOG [off | on]\t\t\t", "Turn logging on to logfile"},
    {"logfile", 4, C::LogFile, "LOGFile <log file name>\t\t", "Set the log file name"},
    {"lookup", 6, C::Lookup, "LOOKUP <variable> ...\t\t", "See if variable name is found in the MIB database"},
    {"mibfile", 4, C::MibFile, "MIBFile <mib file name>\t\t", "Set the mib file name"},
    {"modulelist", 3, C::ModuleList, "MODulelist\t\t\t", "List all the modules loaded in the MIB database"},
    {"mquery", 2, C::MQuery, "MQuery <variable> ...\t\t", "Walk the tables specified (alias for walk)"},
    {"port", 4, C::Port, "PORT <SNMP send port number>\t", "Set the port number that SNMP sends on."},
    {"print", 2, C::Print, "PRint [decimal | hex | type]...\t", "Set the output format of integers"},
    {"prometheus", 4, C::Prometheus, "PROMetheus [-o <file>] [-A <pw> [-X <pw>]] <module> <variable> ...",
     "Write a Prometheus SNMP exporter module for the agent"},
    {"qnext", 2, C::QNext, "QNext <variable> ...\t\t", "Getnext on a list of variables (alias for getnext)"},
    {"query", 1, C::Query, "Query <variable> ...\t\t", "Get a list of variables (alias for get)"},
    {"quit", 4, C::Quit, "QUIT\t\t\t\t", "Quit zuzavi"},
    {"readable", 4, C::Readable, "READable [off | on]\t\t", "Print names and values as net-snmp's tools print them"},
    {"repeat", 3, C::Repeat, "REPeat <repeat time>\t\t", "Set autorepeat timeout"},
    {"repeatsep", 9, C::RepeatSep, "REPEATSEP <string>\t\t", "Set the string printed between autorepeats"},
    {"retry", 2, C::Retry, "REtry <retry count>\t\t", "Set retry count"},
    {"set", 3, C::Set, "SET [-vartype] <variable> ...\t", "Set a list of variables"},
    {"shortnames", 3, C::ShortNames, "SHORTnames [off | on]\t\t", "Display variables with shortened names"},
    {"status", 2, C::Status, "STatus\t\t\t\t", "Show session status"},
    {"strictsnmp", 10, C::StrictSnmp, "STRICTSNMP [off | on]\t\t", "Set conformity to the SNMP standard exactly."},
    {"tcdescribe", 3, C::TcDescribe, "TCDescribe <textual convention>\t", "Show description for a MIB textual convention."},
    {"tclist", 3, C::TcList, "TCList\t\t\t\t", "List all textual conventions in the MIB database."},
    {"timeout", 2, C::Timeout, "TImeout <timeout value>\t\t", "Set timeout on requests"},
    {"timestamp", 6, C::Timestamp, "TIMESTamp [off | on | decimal]\t", "Print timestamps on packets"},
    {"traplisten", 4, C::TrapListen, "TRAPlisten [<trap port number>]\t", "Listen for traps"},
    {"usm", 3, C::Usm, "USM <user> [<auth> <auth password> [<priv> <priv password>]] ",
     "Set the SNMPv3 user"},
    {"version", 3, C::Version, "VERsion [1 | 2c | 3]\t\t", "Set the SNMP version to use"},
    {"walk", 1, C::Walk, "Walk <variable> ...\t\t", "Walk the tables specified using getnexts"},
};

// The last field is the ZuzaviValueType constant a matched word stands for; "str" selects string,
// while "st" is shorter than its minimum of 3 and matches nothing.
constexpr ZuzaviValueTypeEntry kValueTypes[] = {
    {"bitstring", 3, "BITstring", "bitstring type", ZUZAVI_TYPE_BIT_STRING},
    {"counter", 7, "COUNTER", "counter type", ZUZAVI_TYPE_COUNTER},
    {"gauge", 5, "GAUGE", "gauge type", ZUZAVI_TYPE_GAUGE},
    {"integer", 3, "INTeger", "integer type", ZUZAVI_TYPE_INTEGER},
    {"ipaddress", 5, "IPADDress", "ip-address type", ZUZAVI_TYPE_IP_ADDRESS},
    {"nsapaddress", 4, "NSAPaddress", "nsap-address type", ZUZAVI_TYPE_NSAP_ADDRESS},
    {"object-identifier", 3, "OBJect-identifier", "object-identifier type", ZUZAVI_TYPE_OBJECT_IDENTIFIER},
    {"string", 3, "STRing", "string type", ZUZAVI_TYPE_OCTET_STRING},
    {"time", 4, "TIME", "time type", ZUZAVI_TYPE_TIME_TICKS},
    {"uinteger", 4, "UINTeger32", "unsigned integer32 type", ZUZAVI_TYPE_UINTEGER32},
};

// A row matches when the word is at least its minimum length, no longer than the row's word, and
// equal to that word's beginning, compared case-sensitively. Every row here has a minimum of at
// least 1, so an empty word matches nothing.
template <typename Entry>
const Entry* matchPrefix(std::span<const Entry> table, const char* word) {
  size_t n = std::strlen(word);
  for (const Entry& e : table) {
    if (n >= e.minLength && n <= std::strlen(e.word) && std::strncmp(word, e.word, n) == 0) return &e;
  }
  return nullptr;
}

}  // namespace

// The arrays are static, so the spans stay valid for the whole program.
std::span<const ZuzaviCommandEntry> zuzavi_commands() { return kCommands; }
std::span<const ZuzaviValueTypeEntry> zuzavi_value_types() { return kValueTypes; }

// The result points into the static table, so it may be kept beyond the call.
const ZuzaviCommandEntry* zuzavi_match_command(const char* word) {
  return matchPrefix(zuzavi_commands(), word);
}

const ZuzaviValueTypeEntry* zuzavi_match_value_type(const char* word) {
  return matchPrefix(zuzavi_value_types(), word);
}
