// A small animation control: opens one of the program's animations by its
// resource id, plays a range of its frames (repeating a number of times or
// without end), stops, seeks and closes. The artwork is an image in the
// program's resources that the control turns one step per frame, so every
// animation has the same number of frames and the same pace.
#pragma once

#include <QWidget>

class QSvgRenderer;
class QTimer;

class CAnimateCtrl : public QWidget {
  Q_OBJECT
 public:
  // Resource ids of the animations the pages play.
  static constexpr int kWalkAnimation = 138;     // Browser page walk, host look-up dialog
  static constexpr int kCompileAnimation = 154;  // Compiler page
  static constexpr int kSweepAnimation = 156;    // Agents page sweep

  explicit CAnimateCtrl(QWidget* parent = nullptr);
  ~CAnimateCtrl() override;

  // Loads the animation with this resource id and shows its first frame; an
  // animation open before is closed first. False for an unknown id (the
  // control is then empty).
  bool Open(int resourceId);

  // Plays frames from..to (to -1: the last frame), the whole range repeat
  // times (-1: without end), then stays on the last frame played. False when
  // nothing is open or the range is not within the animation.
  bool Play(int from = 0, int to = -1, int repeat = -1);

  // Stops playing; the frame shown stays.
  bool Stop();

  // Stops playing and shows this frame (0: the first). False when nothing is
  // open or the frame is not within the animation.
  bool Seek(int frame);

  // Stops and unloads the animation; the control shows nothing.
  void Close();

  bool IsPlaying() const;
  bool IsOpen() const;
  int CurrentFrame() const { return m_nFrame; }
  int FrameCount() const;
  int OpenResource() const { return m_nResource; }

  QSize sizeHint() const override;

 signals:
  // Each frame shown while playing (tests and the pages' own busy signs).
  void frameChanged(int frame);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void ShowNextFrame();

  QSvgRenderer* m_pArtwork = nullptr;
  QTimer* m_pTimer = nullptr;
  int m_nResource = 0;
  int m_nFrame = 0;
  int m_nFrom = 0;
  int m_nTo = 0;
  int m_nRepeatsLeft = 0;  // -1: without end
};
