/*
 * Draws an SVG from the program's resources, turned by frame/kFrameCount of a full circle, so a
 * frame number is an angle, not a separate picture. Open loads the artwork. Play sets the range
 * and repeat count and starts a QTimer whose ticks run ShowNextFrame, which steps the frame, wraps
 * to the range start and counts repeats down. Stop, Seek and Close stop the timer. Play, Stop and
 * Seek return false while nothing is open.
 */
#include "widgets/animation/animate_ctrl.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QTimer>

namespace {

// Every animation turns its picture through a whole circle in this many steps.
constexpr int kFrameCount = 12;
// At 80 ms a frame, a full turn of 12 frames takes 960 ms.
constexpr int kFrameIntervalMs = 80;

const char* ArtworkForResource(int resourceId) {
  switch (resourceId) {
    case CAnimateCtrl::kWalkAnimation: return ":/animations/walk.svg";
    case CAnimateCtrl::kCompileAnimation: return ":/animations/compile.svg";
    case CAnimateCtrl::kSweepAnimation: return ":/animations/sweep.svg";
    default: return nullptr;
  }
}

}  // namespace

CAnimateCtrl::CAnimateCtrl(QWidget* parent) : QWidget(parent) {
  m_pTimer = new QTimer(this);
  m_pTimer->setInterval(kFrameIntervalMs);
  connect(m_pTimer, &QTimer::timeout, this, &CAnimateCtrl::ShowNextFrame);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

CAnimateCtrl::~CAnimateCtrl() { Close(); }

bool CAnimateCtrl::Open(int resourceId) {
  // Closing first means a failed Open leaves the control empty.
  Close();
  const char* path = ArtworkForResource(resourceId);
  if (!path) return false;
  auto* artwork = new QSvgRenderer(QString::fromLatin1(path), this);
  if (!artwork->isValid()) {
    delete artwork;
    return false;
  }
  m_pArtwork = artwork;
  m_nResource = resourceId;
  m_nFrame = 0;
  update();
  return true;
}

bool CAnimateCtrl::Play(int from, int to, int repeat) {
  if (!m_pArtwork) return false;
  // Play(0, -1, 2), for example, plays frames 0 to 11 twice.
  if (to == -1) to = kFrameCount - 1;
  // repeat must be a positive count or -1.
  if (from < 0 || to >= kFrameCount || from > to || repeat == 0 || repeat < -1) return false;
  m_nFrom = from;
  m_nTo = to;
  m_nRepeatsLeft = repeat;
  m_nFrame = from;
  update();
  emit frameChanged(m_nFrame);
  // A single frame played once is a seek: nothing to run.
  if (from == to && repeat == 1) {
    m_pTimer->stop();
    return true;
  }
  m_pTimer->start();
  return true;
}

bool CAnimateCtrl::Stop() {
  if (!m_pArtwork) return false;
  m_pTimer->stop();
  return true;
}

bool CAnimateCtrl::Seek(int frame) {
  if (!m_pArtwork || frame < 0 || frame >= kFrameCount) return false;
  m_pTimer->stop();
  m_nFrame = frame;
  update();
  return true;
}

void CAnimateCtrl::Close() {
  if (m_pTimer) m_pTimer->stop();
  delete m_pArtwork;
  m_pArtwork = nullptr;
  m_nResource = 0;
  m_nFrame = 0;
  update();
}

bool CAnimateCtrl::IsPlaying() const { return m_pTimer->isActive(); }

bool CAnimateCtrl::IsOpen() const { return m_pArtwork != nullptr; }

int CAnimateCtrl::FrameCount() const { return m_pArtwork ? kFrameCount : 0; }

QSize CAnimateCtrl::sizeHint() const { return {32, 32}; }

void CAnimateCtrl::ShowNextFrame() {
  if (m_nFrame < m_nTo) {
    ++m_nFrame;
  } else {
    // With repeat 2, the first pass's end lowers the count to 1 and wraps; the second pass lowers
    // it to 0 and stops on m_nTo. -1 is never lowered, so it wraps without end.
    if (m_nRepeatsLeft > 0 && --m_nRepeatsLeft == 0) {
      m_pTimer->stop();
      return;
    }
    m_nFrame = m_nFrom;
  }
  update();
  emit frameChanged(m_nFrame);
}

void CAnimateCtrl::paintEvent(QPaintEvent*) {
  if (!m_pArtwork) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // A centred square keeps the artwork unstretched while it turns about its centre.
  const int side = qMin(width(), height());
  const QRectF square((width() - side) / 2.0, (height() - side) / 2.0, side, side);
  painter.translate(square.center());
  // Frame 3, for example, turns 360 × 3 / 12 = 90 degrees.
  painter.rotate(360.0 * m_nFrame / kFrameCount);
  painter.translate(-square.center());
  m_pArtwork->render(&painter, square);
}
