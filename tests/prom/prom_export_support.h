// Helpers of the exporter-module tests: programs run in the background on
// the loopback network, plain HTTP gets, the exporter's text format, and a
// reader of the metric lists of module files.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace promtest {

// A program started in the background with its output in a log file,
// stopped by its process id.
class BackgroundProgram {
 public:
  BackgroundProgram() = default;
  ~BackgroundProgram() { stop(); }
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;
  bool start(const std::vector<std::string>& argv, const std::string& logPath, const std::string& workDir);
  void stop();
  bool running() const { return pid_ > 0; }
  std::string log() const;

 private:
  pid_t pid_ = -1;
  std::string logPath_;
};

// A TCP port on 127.0.0.1 that was free a moment ago.
uint16_t freeTcpPort();
// GET http://127.0.0.1:port/path; false when nothing answers. *body is the
// response's body, *status its status code.
bool httpGet(uint16_t port, const std::string& path, std::string* body, int* status = nullptr);
// Waits until something accepts connections on the port (at most timeoutMs).
bool waitForListener(uint16_t port, int timeoutMs);

// One sample of the exporter's text format.
struct Sample {
  std::string name;
  std::map<std::string, std::string> labels;
  double value = 0;
};
std::vector<Sample> parseSamples(const std::string& text);

// A metric of a module file as the comparison sees it: everything but help.
struct ModuleMetric {
  std::string oid;
  std::string type;
  std::vector<std::string> indexes;  // "label type [fixed_size N] [implied]"
  std::vector<std::string> lookups;  // "labels -> labelname oid type"
};
// The metrics of the first module of a file in the block layout both the
// generator and Oidscope write.
std::map<std::string, ModuleMetric> readModuleMetrics(const std::string& text);

// A database of the gathered modules that hold the tests' objects
// (RFC1213-MIB, SNMPv2-MIB, IF-MIB, NET-SNMP-EXTEND-MIB, and those of
// HOST-RESOURCES-MIB, ENTITY-MIB and ENTITY-SENSOR-MIB that were gathered,
// named in *optional), built by the loader into dir + "small.bin". False
// with *error when a module or the loader is missing.
bool buildTestDatabase(const std::string& programDir, const std::string& dir, std::string* database,
                       std::set<std::string>* optional, std::string* error);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);

}  // namespace promtest
