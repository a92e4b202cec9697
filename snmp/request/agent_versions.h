// The SNMP version each agent speaks: found at the first contact (version 2c
// asked first, version 1 when 2c gets no answer) or forced by the operator,
// kept while the program runs and in a small file of the program directory
// ("AgentVersions.Dat", beside Options.Dat). Agents are keyed by the agent
// text the requests go to (an address, a host name, "address:port").
//
// Finding versions is off until Load is called: without it every session
// stays version 1. Safe to use from any thread.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>

class CAgentVersions {
 public:
  static constexpr const char* kFileName = "AgentVersions.Dat";
  // A file longer than this, or with more agents, counts as damaged.
  static constexpr size_t kMaxFileBytes = 1 << 20;
  static constexpr size_t kMaxAgents = 10000;
  // Longest agent text kept.
  static constexpr size_t kMaxAgentText = 255;

  struct Entry {
    int version = 0;     // SNMP_VERSION_1 or SNMP_VERSION_2C
    bool forced = false; // chosen by the operator, never replaced by finding
    bool operator==(const Entry&) const = default;
  };

  static CAgentVersions& Instance();

  // Reads the file at path, turns finding on, and writes every later change
  // there (through a temporary file and a rename). A missing file is an empty
  // memory; a damaged one is ignored (the memory starts empty, the file is
  // replaced at the next change) and Load gives false.
  bool Load(const std::string& path);
  // Finding off, memory empty, no file (tests).
  void Reset();
  bool Enabled() const;

  std::optional<Entry> Find(const std::string& agent) const;
  // The version first contact found; a forced entry stays as it is.
  void Remember(const std::string& agent, int version);
  // The operator's choice for the agent.
  void Force(const std::string& agent, int version);
  // Forgets the agent, so that the next contact finds its version again.
  void Forget(const std::string& agent);

  // The file's text for the entries, and the entries of a file's text
  // (false when it is damaged).
  static std::string Serialize(const std::map<std::string, Entry>& entries);
  static bool Parse(const std::string& text, std::map<std::string, Entry>* entries);

 private:
  void SaveLocked() const;

  mutable std::mutex mutex_;
  std::map<std::string, Entry> entries_;
  std::string path_;
  bool enabled_ = false;
};
