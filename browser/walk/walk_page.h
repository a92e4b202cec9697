// The "Browser" page: walks the default agent from the object selected in
// the MIB tree and lists every answer in a grid. This class holds the page's
// controls, its set-up and its shutdown; the walk itself, Get and Set, the
// name styles and printing are built on top of them.
#pragma once

#include "widgets/pages/tab_page.h"

class QPushButton;
class QTableWidget;
class QGroupBox;

class CWalkPage : public CTabPage {
  Q_OBJECT
 public:
  static constexpr int kGridColumns = 6;
  static constexpr int kGridRows = 200;

  explicit CWalkPage(QWidget* parent = nullptr);
  ~CWalkPage() override;

  void SetUp() override;
  // Sets StopWalkEvent, writes the name style back to the settings and
  // empties the grid.
  void ShutDown() override;
  int HelpTopic() const override;

  // Empties the grid: six columns, 200 rows of empty cells again.
  void ClearWalkGrid();

  // 1 Short, 2 Long, 3 Concise: the page's own copy of BrowserNameStyle.
  int NameStyle() const { return m_nNameStyle; }
  QTableWidget* Grid() const { return grid_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void setWalking(bool walking);

  bool gridReady_ = false;
  int m_nNameStyle = 3;
  QGroupBox* walkGroup_;
  QGroupBox* infoGroup_;
  QPushButton* start_;
  QPushButton* stop_;
  QPushButton* remove_;
  QPushButton* print_;
  QTableWidget* grid_;
};
