// Helpers of the MIB database tests: a private temporary folder, file
// images, and the fixture database loaded as the current one.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mibdb/db/mib.h"
#include "mibdb/db/mib_format.h"
#include "mibdb/db/mib_writer.h"
#include "support/mib_fixture.h"

namespace mibtest {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "oidscope-mibdb-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string fixtureImage() {
  MibDatabaseWriter w;
  addMibFixture(w);
  return w.serialize();
}

// Little-endian words of a file image.
inline uint32_t word(const std::string& image, size_t at) {
  return mibfmt::get32(reinterpret_cast<const unsigned char*>(image.data() + at));
}
inline void setWord(std::string& image, size_t at, uint32_t v) {
  mibfmt::put32(reinterpret_cast<unsigned char*>(image.data() + at), v);
}

// Where the parts of an image lie (absolute offsets).
struct ImageLayout {
  uint32_t directory, recordBase, nodeArea, nodeSize, modules, moduleSize, tcs, tcSize;
};
inline ImageLayout layoutOf(const std::string& image) {
  uint32_t dir = word(image, 12);
  return {dir,
          word(image, dir + mibfmt::kDirRecordBase),
          word(image, dir + mibfmt::kDirNodeOffset),
          word(image, dir + mibfmt::kDirNodeSize),
          word(image, dir + mibfmt::kDirModuleOffset),
          word(image, dir + mibfmt::kDirModuleSize),
          word(image, dir + mibfmt::kDirTcOffset),
          word(image, dir + mibfmt::kDirTcSize)};
}

// Absolute offset of the node with this descriptor (the first one in the
// file). A descriptor starts right after the fixed part of its node, which
// follows the NUL of the previous node (or the area start).
inline size_t nodeAt(const std::string& image, const std::string& name) {
  ImageLayout l = layoutOf(image);
  size_t end = size_t(l.nodeArea) + l.nodeSize;
  for (size_t from = l.nodeArea + mibfmt::kNodeFixed;;) {
    size_t at = image.find(name + '\0', from);
    if (at == std::string::npos || at >= end) throw std::runtime_error("no node " + name);
    size_t start = at - mibfmt::kNodeFixed;
    if (start == l.nodeArea || image[start - 1] == '\0') return start;
    from = at + 1;
  }
}
// Offset of a node relative to the node area (the form links take).
inline uint32_t linkTo(const std::string& image, const std::string& name) {
  return uint32_t(nodeAt(image, name) - layoutOf(image).nodeArea);
}
// Absolute offset of the record of the node with this descriptor.
inline size_t recordAt(const std::string& image, const std::string& name) {
  return layoutOf(image).recordBase + word(image, nodeAt(image, name) + mibfmt::kNodeRecord);
}

inline MibOid oidOf(std::vector<uint32_t>& ids) { return MibOid{uint32_t(ids.size()), ids.data()}; }

inline std::string numeric(const MibOid* oid) {
  if (!oid) return "(none)";
  const char* t = mib_oid_to_numeric(oid);
  return t ? t : "(none)";
}

// Every test starts from a clean library state: no path named, and neither
// environment variable set.
class MibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("SNMP_VARIABLES_FILE");
    ::unsetenv("NMS_HOME");
    mib_open_file(nullptr);
  }
  // Writes the fixture and makes it the current database.
  std::string loadFixture() {
    std::string path = writeMibFixture(dir.path());
    EXPECT_EQ(mib_open_file(path.c_str()), MIB_OK);
    return path;
  }
  TempDir dir;
};

}  // namespace mibtest
