/*
 * Builds a MIB database of the shared fixture plus three test objects under the testObjects node
 * at .1.3.6.1.4.1.99998.1. It writes that database once per process to a fresh temporary folder.
 * Each call to loadSnmpTestMib then opens the file under the MIB lock.
 */
#include "snmp/snmp_test_mib.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "mibdb/db/mib.h"
#include "mibdb/db/mib_writer.h"
#include "support/mib_fixture.h"

namespace {

// A read-write, current object of the given kind in module 2.
MibWriterRecord objectOf(uint32_t kind) {
  MibWriterRecord r;
  r.kind = kind;
  r.access = MIB_ACCESS_READ_WRITE;
  r.status = MIB_STATUS_CURRENT;
  r.description = "Test object.";
  r.module = 2;
  return r;
}

std::string writeDatabase() {
  MibDatabaseWriter w;
  addMibFixture(w);
  MibDatabaseWriter::NodeId node = w.root();
  for (uint32_t arc : {1u, 3u, 6u, 1u, 4u, 1u, 99998u, 1u}) node = w.findChild(node, arc);
  // A negative node means some arc of the path was not found.
  if (node < 0) throw std::runtime_error("the MIB fixture lacks testObjects");

  MibWriterRecord odd = objectOf(MIB_KIND_ENUM);
  odd.items = {{-1, "minus"}, {0, "zero"}, {5, "five"}};
  w.setRecord(w.addNode(node, 3, "testOdd"), odd);
  w.setRecord(w.addNode(node, 4, "testOctets"), objectOf(MIB_KIND_OCTET_STRING));
  MibWriterRecord lower = objectOf(MIB_KIND_TC);
  lower.detail = "displaystring";
  w.setRecord(w.addNode(node, 5, "testLower"), lower);

  std::string dir = (std::filesystem::temp_directory_path() / "oidscope-snmp-mib-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in the string's own buffer, so dir holds the real folder name.
  if (!mkdtemp(dir.data())) throw std::runtime_error("cannot create a temporary folder");
  std::string path = dir + "/snmp-test.bin";
  std::string error;
  if (!w.writeFile(path, &error)) throw std::runtime_error(error);
  return path;
}

}  // namespace

std::string loadSnmpTestMib() {
  // The static is written on the first call only. If writeDatabase throws, the initialization runs
  // again on the next call.
  static const std::string path = writeDatabase();
  MibLockGuard guard(mib_lock());
  if (mib_open_file(path.c_str()) != MIB_OK) throw std::runtime_error("cannot load " + path);
  return path;
}
