// Identifier helpers: comparison, copying and release.
#include <climits>

#include "mib_test_support.h"

using namespace mibtest;

namespace {

TEST(MibOidHelpersTest, Compare) {
  struct Case {
    std::vector<uint32_t> a, b;
    int sign;      // of compare
    int prefixN;   // n for compare prefix
    int prefixSign;
  } cases[] = {
      {{1, 3, 6}, {1, 3, 6}, 0, 3, 0},
      {{1, 3, 6}, {1, 3, 7}, -1, 3, -1},
      {{1, 3, 6}, {1, 3, 7}, -1, 2, 0},
      {{1, 3, 6, 1}, {1, 3, 6}, 1, 3, 0},
      {{1, 3}, {1, 3, 6}, -1, 3, -1},
      {{1, 3}, {1, 3, 6}, -1, 2, 0},
      {{2}, {1, 9, 9}, 1, 1, 1},
      {{}, {}, 0, 1, 0},
      {{}, {0}, -1, 5, -1},
      {{1, 3}, {2, 3}, -1, 0, 0},   // n below 1 compares nothing
      {{1, 3}, {2, 3}, -1, -4, 0},
      // Sub-identifiers beyond the range of int keep the right sign.
      {{4294967295u}, {1}, 1, 1, 1},
      {{0}, {4294967295u}, -1, 1, -1},
      {{2147483648u}, {0}, 1, 1, 1},
  };
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (const Case& c : cases) {
    std::vector<uint32_t> a = c.a, b = c.b;
    MibOid oa = oidOf(a), ob = oidOf(b);
    SCOPED_TRACE(numeric(&oa) + " vs " + numeric(&ob));
    EXPECT_EQ(sign(mib_oid_compare(&oa, &ob)), c.sign);
    EXPECT_EQ(sign(mib_oid_compare(&ob, &oa)), -c.sign);
    EXPECT_EQ(sign(mib_oid_compare_prefix(&oa, &ob, c.prefixN)), c.prefixSign);
  }
  // Where it fits, the result is the difference itself.
  std::vector<uint32_t> a = {1, 3, 6, 10}, b = {1, 3, 6, 4};
  MibOid oa = oidOf(a), ob = oidOf(b);
  EXPECT_EQ(mib_oid_compare(&oa, &ob), 6);
  oa.count = 2;
  EXPECT_EQ(mib_oid_compare(&oa, &ob), -2);
}

TEST(MibOidHelpersTest, CopyDuplicateAssignRelease) {
  std::vector<uint32_t> src = {1, 3, 6, 1, 2};
  MibOid source = oidOf(src);

  // copy with no target allocates the value itself (released with delete).
  MibOid* made = mib_oid_copy(nullptr, &source);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(mib_oid_compare(made, &source), 0);
  EXPECT_NE(made->ids, source.ids);

  // copy replaces (and releases) the target's array; duplicate does not
  // release it, so the caller must hold it elsewhere.
  MibOid target{};
  ASSERT_EQ(mib_oid_copy(&target, &source), &target);
  src[0] = 2;
  EXPECT_EQ(numeric(&target), ".1.3.6.1.2");
  uint32_t* held = target.ids;
  ASSERT_EQ(mib_oid_duplicate(&target, made), &target);
  EXPECT_NE(target.ids, held);
  delete[] held;
  EXPECT_EQ(numeric(&target), ".1.3.6.1.2");

  // Copying a value onto itself keeps it.
  ASSERT_EQ(mib_oid_copy(&target, &target), &target);
  EXPECT_EQ(numeric(&target), ".1.3.6.1.2");

  // assign writes into the existing array.
  std::vector<uint32_t> small = {9, 9};
  MibOid two = oidOf(small);
  held = target.ids;
  mib_oid_assign(&target, &two);
  EXPECT_EQ(target.ids, held);
  EXPECT_EQ(numeric(&target), ".9.9");

  MibOid empty{};
  ASSERT_EQ(mib_oid_copy(&target, &empty), &target);
  EXPECT_EQ(target.count, 0u);

  mib_oid_release(&target);
  EXPECT_EQ(target.ids, nullptr);
  EXPECT_EQ(target.count, 0u);
  mib_oid_release(&target);  // twice is harmless
  mib_oid_release(made);
  delete made;
}

}  // namespace
