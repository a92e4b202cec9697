// A database file rewritten in place while it is read (an operator copying
// one database over another): the reader never dies of it. A call that
// meets the change fails as for a damaged file, and the next call outside
// the question loads the new file.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "mib_test_support.h"
#include "mibdb/db/mib_question.h"

using namespace mibtest;

namespace {

// The fixture with a few thousand more nodes below enterprises, so that its
// node area spans many pages; the names are vendor7Column12 and so on.
std::string largeImage(uint32_t vendors) {
  MibDatabaseWriter w;
  addMibFixture(w);
  auto enterprises = w.addPath({1, 3, 6, 1, 4, 1}, "enterprises");
  for (uint32_t v = 0; v < vendors; ++v) {
    auto vendor = w.addNode(enterprises, 2000 + v, "vendor" + std::to_string(v));
    for (uint32_t c = 1; c <= 40; ++c) {
      MibWriterRecord r;
      r.kind = MIB_KIND_INTEGER32;
      r.access = MIB_ACCESS_READ_ONLY;
      r.description = "Column " + std::to_string(c) + " of vendor " + std::to_string(v) + ".";
      w.setRecord(w.addNode(vendor, c, "vendor" + std::to_string(v) + "Column" + std::to_string(c)), r);
    }
  }
  return w.serialize();
}

// Rewrites the file in place as cp does: truncated, then written piece by
// piece (the inode stays, so a mapping of it loses its pages).
void rewriteInPlace(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, std::min<size_t>(4096, bytes.size() - done));
    ASSERT_GT(n, 0);
    done += size_t(n);
  }
  ::close(fd);
}

class MibRewrittenFileTest : public MibTest {};

// Within one question the file is cut short: the calls that need parts of
// the file not read yet fail as for a damaged file, those answered from what
// was read stay right, and the next question sees the file as it is.
TEST_F(MibRewrittenFileTest, FileCutShortWithinAQuestionFailsTheCalls) {
  const std::string large = largeImage(200);
  const std::string path = dir.file("mib.bin");
  writeBytes(path, large);
  ASSERT_EQ(mib_open_file(path.c_str()), MIB_OK);
  {
    MibQuestion question;
    ASSERT_STREQ(numeric(mib_name_to_oid("sysDescr.0")).c_str(), ".1.3.6.1.2.1.1.1.0");
    ASSERT_EQ(::truncate(path.c_str(), 0), 0);
    EXPECT_EQ(mib_name_to_oid("vendor150Column33"), nullptr);
    std::vector<uint32_t> deep = {1, 3, 6, 1, 4, 1, 2177, 7};
    MibOid oid = oidOf(deep);
    MibRecord* record = nullptr;
    EXPECT_EQ(mib_lookup_record(&oid, &record, nullptr), MIB_UNREADABLE);
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(mib_oid_to_name(&oid, 1), nullptr);
    EXPECT_EQ(mib_children(&oid), nullptr);
  }
  // The file is still empty: the next call says so.
  EXPECT_EQ(mib_name_to_oid("sysDescr.0"), nullptr);
  writeBytes(path, large);
  EXPECT_EQ(numeric(mib_name_to_oid("vendor150Column33")), ".1.3.6.1.4.1.2150.33");
  EXPECT_NE(mib_root(), nullptr);
}

// Two databases copied over one file in a loop while the library reads it,
// as 8,000 runs of the tool did when 73 of them died of SIGBUS: every call
// gives an answer of one of the two files or fails, and the process lives.
TEST_F(MibRewrittenFileTest, CopyingDatabasesOverTheFileWhileReading) {
  const std::string images[2] = {fixtureImage(), largeImage(120)};
  const std::string path = dir.file("mib.bin");
  writeBytes(path, images[1]);
  std::atomic<bool> stop{false};
  std::atomic<int> rewrites{0};
  std::thread writer([&] {
    for (int i = 0; !stop; ++i) {
      rewriteInPlace(path, images[i % 2]);
      ++rewrites;
      std::this_thread::sleep_for(std::chrono::microseconds(200));  // whole files are read too
    }
  });
  int answered = 0;
  for (int round = 0; round < 3000 || rewrites < 200; ++round) {
    MibLockGuard lock(mib_lock());
    if (mib_open_file(path.c_str()) != MIB_OK) continue;
    const std::string name = "vendor" + std::to_string(round % 120) + "Column" + std::to_string(1 + round % 40);
    const std::string got = numeric(mib_name_to_oid(name.c_str()));
    const std::string expected = ".1.3.6.1.4.1." + std::to_string(2000 + round % 120) + "." + std::to_string(1 + round % 40);
    EXPECT_TRUE(got == "(none)" || got == expected) << name << " " << got;
    answered += got == expected;
    std::vector<uint32_t> ids = {1, 3, 6, 1, 4, 1, 2000 + uint32_t(round % 120), 1 + uint32_t(round % 40)};
    MibOid oid = oidOf(ids);
    MibRecord* record = nullptr;
    if (mib_lookup_record(&oid, &record, nullptr) == MIB_OK) mib_free_record(record);
    const MibOid* next = mib_next_oid(&oid);
    for (int step = 0; next && step < 50; ++step) {
      MibOid at{};
      mib_oid_copy(&at, next);
      next = mib_next_oid(&at);
      mib_oid_release(&at);
    }
    if (round % 10 == 0) mib_root();
  }
  stop = true;
  writer.join();
  RecordProperty("answered", answered);
  // Both files were read whole between rewrites at least once in a while,
  // and the last one written is read right.
  writeBytes(path, images[1]);
  EXPECT_EQ(numeric(mib_name_to_oid("vendor99Column40")), ".1.3.6.1.4.1.2099.40");
}

}  // namespace
