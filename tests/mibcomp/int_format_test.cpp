// The compiled-module format: what mibcomp writes is what the loader reads
// back, and damaged files are refused with a message, never half-read.
#include <gtest/gtest.h>

#include "compiler/smi/compile_source.h"
#include "compiler/smi/int_format.h"
#include "mibcomp/test_support.h"

namespace {

// Compiles a fixture, looked up by its path under the fixture folder. The check is non-fatal: a
// failed compile is recorded with the rendered diagnostics, and whatever modules were produced are
// still returned to the caller.
std::vector<smi::Module> compileFixture(const std::string& relative) {
  smi::DiagnosticSink diags;
  std::vector<smi::Module> modules;
  EXPECT_TRUE(smi::compileFile(mibtest::fixture(relative), &modules, diags)) << smi::renderAll(diags.all());
  return modules;
}

TEST(IntFormatTest, RoundTripKeepsEveryField) {
  // There are three fixtures (SMIv2, SMIv1 and a vendor file), each run under SCOPED_TRACE so that
  // any failure names the file it came from.
  for (const char* f : {"good/FIXTURE-SMI2-MIB.my", "good/FIXTURE-SMI1-MIB.my", "good/vendor-stuff.txt"}) {
    SCOPED_TRACE(f);
    std::vector<smi::Module> modules = compileFixture(f);
    std::string bytes = smi::encodeIntFile(modules);
    std::vector<smi::Module> back;
    std::string error;
    ASSERT_TRUE(smi::decodeIntFile(bytes, &back, &error)) << error;
    // Encoding what was read gives the same bytes: nothing lost, nothing added.
    EXPECT_EQ(smi::encodeIntFile(back), bytes);
    // The names-only reader must list the same module names, in the same order, as the modules
    // that were encoded.
    std::vector<std::string> names;
    ASSERT_TRUE(smi::decodeIntModuleNames(bytes, &names, &error)) << error;
    ASSERT_EQ(names.size(), modules.size());
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], modules[i].name);
  }
}

// Every proper prefix is tried, from 0 bytes up to one byte short of the whole file. Each must be
// refused with a non-empty message and leave the output vector empty, so a cut-off file can never
// yield a partial module list.
TEST(IntFormatTest, EveryTruncationIsRefused) {
  std::string bytes = smi::encodeIntFile(compileFixture("good/vendor-stuff.txt"));
  for (size_t n = 0; n < bytes.size(); ++n) {
    std::vector<smi::Module> back;
    std::string error;
    ASSERT_FALSE(smi::decodeIntFile(std::string_view(bytes).substr(0, n), &back, &error)) << "length " << n;
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(back.empty());
  }
}

TEST(IntFormatTest, DamagedHeadsAreRefusedWithTheirReason) {
  const std::string good = smi::encodeIntFile(compileFixture("good/FIXTURE-USER-MIB.my"));
  struct Case {
    const char* what;
    size_t at;
    std::string bytes;
    const char* message;
  };
  // Each case overwrites bytes at a fixed offset in a good file: the magic at 0, the 4-byte
  // little-endian version at 8, the module count at 12 and the first name length at 16. The
  // decoder must give exactly the listed message for each.
  const Case cases[] = {
      {"magic", 0, "X", "not a compiled MIB module file"},
      {"version", 8, std::string("\x03\0\0\0", 4), "compiled with format version 3, this loader reads version 2; compile the module again"},
      {"module count", 12, std::string("\xff\xff\xff\x7f", 4), "damaged compiled module file (count 2147483647 larger than the file at byte 16)"},
      {"name length", 16, std::string("\xff\xff\xff\xff", 4), "damaged compiled module file (truncated at byte 20)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    // The replacement has the same length as the bytes it covers, so the file size is unchanged.
    // For example, "X" swaps only the first byte of the magic.
    bytes.replace(c.at, c.bytes.size(), c.bytes);
    std::vector<smi::Module> back;
    std::string error;
    EXPECT_FALSE(smi::decodeIntFile(bytes, &back, &error));
    EXPECT_EQ(error, c.message);
  }
  std::vector<smi::Module> back;
  std::string error;
  // One byte is appended after a complete, valid file. The decoder must check for leftover input
  // after the last module rather than stop once it has read the module count.
  EXPECT_FALSE(smi::decodeIntFile(good + "x", &back, &error));
  EXPECT_NE(error.find("extra bytes after the last module"), std::string::npos) << error;
}

}  // namespace
