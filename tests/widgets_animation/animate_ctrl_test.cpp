// The animation control: which resources it knows, how a play range and a
// repeat count end, and that seek, stop and close leave it where they say.
#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "widgets/animation/animate_ctrl.h"

namespace {

QImage grab(CAnimateCtrl& ctrl) { return ctrl.grab().toImage(); }

TEST(AnimateCtrlTest, OpensTheThreeAnimationsAndNothingElse) {
  CAnimateCtrl ctrl;
  ctrl.resize(32, 32);
  for (int id : {138, 154, 156}) {
    EXPECT_TRUE(ctrl.Open(id)) << id;
    EXPECT_EQ(ctrl.OpenResource(), id);
    EXPECT_GT(ctrl.FrameCount(), 1);
    // The artwork is really drawn: some pixel differs from the blank control.
    CAnimateCtrl blank;
    blank.resize(32, 32);
    EXPECT_NE(grab(ctrl), grab(blank)) << id;
  }
  EXPECT_FALSE(ctrl.Open(137));
  EXPECT_FALSE(ctrl.IsOpen());
  EXPECT_FALSE(ctrl.Play());
  EXPECT_FALSE(ctrl.Seek(0));
}

TEST(AnimateCtrlTest, PlayRefusesRangesOutsideTheAnimation) {
  CAnimateCtrl ctrl;
  ASSERT_TRUE(ctrl.Open(154));
  const int last = ctrl.FrameCount() - 1;
  struct Range {
    int from, to, repeat;
    bool ok;
  } ranges[] = {{0, -1, -1, true}, {0, last, 1, true}, {2, 1, -1, false}, {-1, 3, -1, false},
                {0, last + 1, -1, false}, {0, 3, 0, false}, {0, 3, -2, false}};
  for (const Range& r : ranges) {
    EXPECT_EQ(ctrl.Play(r.from, r.to, r.repeat), r.ok) << r.from << ".." << r.to << " x" << r.repeat;
    ctrl.Stop();
  }
}

TEST(AnimateCtrlTest, ARepeatCountEndsOnTheLastFrameOfTheRange) {
  CAnimateCtrl ctrl;
  ASSERT_TRUE(ctrl.Open(156));
  QSignalSpy frames(&ctrl, &CAnimateCtrl::frameChanged);
  ASSERT_TRUE(ctrl.Play(1, 3, 2));
  EXPECT_TRUE(ctrl.IsPlaying());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ctrl.IsPlaying(); }, 5000));
  QList<int> shown;
  for (const QList<QVariant>& f : frames) shown << f.at(0).toInt();
  EXPECT_EQ(shown, (QList<int>{1, 2, 3, 1, 2, 3}));
  EXPECT_EQ(ctrl.CurrentFrame(), 3);
}

TEST(AnimateCtrlTest, EndlessPlayWrapsUntilStoppedAndSeekShowsTheFirstFrame) {
  CAnimateCtrl ctrl;
  ASSERT_TRUE(ctrl.Open(138));
  QSignalSpy frames(&ctrl, &CAnimateCtrl::frameChanged);
  ASSERT_TRUE(ctrl.Play());
  // Past the last frame it starts again at the first.
  ASSERT_TRUE(QTest::qWaitFor([&] { return frames.size() > ctrl.FrameCount() + 1; }, 10000)) << frames.size();
  EXPECT_TRUE(ctrl.IsPlaying());
  EXPECT_TRUE(ctrl.Stop());
  EXPECT_FALSE(ctrl.IsPlaying());
  const int stoppedAt = ctrl.CurrentFrame();
  // Nothing to wait for: the point is that no frame follows for a while
  // (several frame intervals) once stopped.
  QTest::qWait(300);
  EXPECT_EQ(ctrl.CurrentFrame(), stoppedAt);

  ASSERT_TRUE(ctrl.Play());
  EXPECT_TRUE(ctrl.Seek(0));
  EXPECT_FALSE(ctrl.IsPlaying());
  EXPECT_EQ(ctrl.CurrentFrame(), 0);

  ASSERT_TRUE(ctrl.Play());
  ctrl.Close();
  EXPECT_FALSE(ctrl.IsPlaying());
  EXPECT_FALSE(ctrl.IsOpen());
}

}  // namespace
