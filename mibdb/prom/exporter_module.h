// A module of the Prometheus SNMP exporter made from objects of the loaded
// MIB database: what to walk and get, one metric per readable object with
// its index labels (decoded from the entry's INDEX clause) and its lookups,
// and how to reach the agent.
//
// The metric types are the exporter's: counter, gauge, DisplayString,
// OctetString, PhysAddress48, InetAddressIPv4, InetAddressIPv6, InetAddress,
// DateAndTime and Bits. exporter_yaml.h writes a module as the exporter's
// configuration file reads it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct PromIndex {
  std::string labelName;  // the index object's descriptor
  std::string type;       // gauge, DisplayString, OctetString, InetAddressIPv4, InetAddress, ...
  size_t fixedSize = 0;   // a string of a fixed SIZE: no length sub-identifier
  bool implied = false;   // the last string of an IMPLIED index: no length sub-identifier
};

// A label whose value is read from another column at the same index.
struct PromLookup {
  std::vector<std::string> labels;  // the index labels that select the row
  std::string labelName;            // the name column's descriptor
  std::string oid;                  // the name column, dotted without a leading dot
  std::string type;
};

struct PromMetric {
  std::string name;
  std::string oid;  // dotted without a leading dot
  std::string type;
  std::string help;
  std::vector<PromIndex> indexes;
  std::vector<PromLookup> lookups;
  std::vector<std::pair<int64_t, std::string>> enumValues;  // enumerations and BITS
};

// SNMPv3 settings of the user the exporter speaks as.
struct PromUser {
  std::string userName;
  std::string securityLevel;  // noAuthNoPriv, authNoPriv, authPriv
  std::string authProtocol;   // MD5, SHA, ...; empty without authentication
  std::string authPassword;
  std::string privProtocol;   // DES, AES, ...; empty without privacy
  std::string privPassword;
  std::string contextName;
};

// How the exporter reaches the agent.
struct PromAgent {
  int version = 2;  // 1, 2 (for 2c) or 3
  std::string community = "public";
  PromUser user;    // version 3 only
  int maxRepetitions = 25;
  int retries = 3;
  int timeoutSeconds = 5;
};

struct PromModule {
  std::string name;
  std::vector<std::string> walk;  // subtrees, dotted without a leading dot
  std::vector<std::string> get;   // scalar instances
  std::vector<PromMetric> metrics;
  PromAgent agent;
};

struct PromModuleRequest {
  std::string moduleName;
  // Tables, entries, columns, scalars or whole subtrees, by name or dotted identifier.
  std::vector<std::string> objects;
  // The MIB folder with the compiled modules (".int"). INDEX clauses come from
  // the loaded database's definitions file (mibdb/defs/definition_store.h).
  std::string mibFolder;
  PromAgent agent;
  // Whether the agent offers a subtree (say ifXTable, for the ifName label);
  // without it, a subtree the database knows counts as offered.
  std::function<bool(const std::vector<uint32_t>& subtree)> agentOffers;
};

// True when the text can name a module: letters, digits, '_' and '-', not
// starting with a digit or '-'.
bool IsPromModuleName(const std::string& name);

// Builds the module. False, with *error saying why, when the module name is
// not valid, an object is not in the database or nothing readable is named.
// Tables whose INDEX clause cannot be found are left out and named in
// *warnings. Takes the MIB library's lock for the database look-ups.
bool BuildPromModule(const PromModuleRequest& request, PromModule* module, std::string* error,
                     std::vector<std::string>* warnings = nullptr);
