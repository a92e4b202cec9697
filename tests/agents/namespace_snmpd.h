// net-snmp's snmpd on port 161 of one address of the private network, with
// read community "public" and a system group of the test's own.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class NamespaceSnmpd {
 public:
  static constexpr const char* kContact = "ops@example.test";
  // UTF-8, as current agents send their texts.
  static constexpr const char* kLocation = "rack 7, Z\xC3\xBCrich";
  static constexpr const char* kDescription = "test agent in a namespace";

  // Starts snmpd on address:161 and waits until it answers.
  explicit NamespaceSnmpd(const std::string& address);
  // One snmpd on port 161 of each address; waits until each answers.
  explicit NamespaceSnmpd(const std::vector<std::string>& addresses);
  ~NamespaceSnmpd();
  bool answering() const { return answering_; }

 private:
  std::string dir_;
  pid_t pid_ = -1;
  bool answering_ = false;
};
