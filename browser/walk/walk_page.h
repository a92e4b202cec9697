// The "Browser" page: walks the default agent from the object selected in
// the MIB tree and lists every answer in a grid; from the grid the operator
// reads a variable again (Get), writes a new value (Set), sees a variable's
// definition in the MIB information pane, picks the name style, clears the
// list and prints it.
//
// The GUI thread owns the grid, the row counters and the buttons. The walk
// runs on a WalkThread that hands its rows over in blocks (queued); Get and
// Set are background calls whose answer comes back the same way.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "browser/walk/walk_thread.h"
#include "platform/worker/background_calls.h"
#include "platform/worker/worker_mailbox.h"
#include "widgets/pages/tab_page.h"

class QGroupBox;
class QMenu;
class QPushButton;
class CAnimateCtrl;
class CMibInfoPane;
class CMibModuleAdder;
class CWalkGrid;
class MibSession;
struct CGridRow;

class CWalkPage : public CTabPage, public WalkListener {
  Q_OBJECT
 public:
  static constexpr int kGridColumns = 7;
  static constexpr int kGridRows = 200;
  // Items of the grid's context menu.
  enum MenuItem : int {
    kMenuGet = 1000,
    kMenuSet = 1001,
    kMenuShort = 1010,
    kMenuLong = 1011,
    kMenuConcise = 1012,
    kMenuAddModule = 1030,  // "Add MODULE to the Database"
  };
  // How long page shutdown waits for a running walk, Get or Set to end.
  static constexpr std::chrono::milliseconds kShutdownWait{3000};

  // The walk starts at the session's selected object and names rows from
  // its tree's top item; a clicked row's definition goes to the pane (if any).
  explicit CWalkPage(MibSession& session, CMibInfoPane* infoPane = nullptr, QWidget* parent = nullptr);
  ~CWalkPage() override;

  void SetUp() override;
  // Stops a running walk, stops the animation, writes the name style back to
  // the settings, empties the grid, abandons the requests of a running walk,
  // Get or Set, and waits (bounded) for their threads to end.
  void ShutDown() override;
  int HelpTopic() const override;

  // Buttons of the page.
  void OnStart();
  void OnStop();
  void OnRemove();
  void OnPrint();

  // Empties the grid: six columns, 200 rows of empty cells again.
  void ClearWalkGrid();
  // Rewrites column "MIB Variable" of every row from the full name.
  void RefreshNameColumn(int style);

  // Events of the grid.
  void OnCellClick(int column, int row);
  void OnMenuStart(int column, int row, int area, QMenu* menu);
  void OnMenuCommand(int column, int row, int area, int id);

  // 1 Short, 2 Long, 3 Concise: the page's own copy of BrowserNameStyle
  // (written back to the settings whenever the operator picks a style).
  int NameStyle() const { return m_nNameStyle; }
  bool IsWalking() const { return walking_; }
  int WalkRowCount() const { return m_nWalkRowCount; }
  int WalkRowCapacity() const { return m_nWalkRowCapacity; }
  // Walks, Gets and Sets whose threads still run.
  int ThreadsRunning() const;
  // What adds a module the database lacks to it (the row menu's "Add MODULE
  // to the Database"); without one the item is not offered.
  void SetModuleAdder(CMibModuleAdder* adder) { moduleAdder_ = adder; }
  // The bounds of the walks started from now on (tests make them small).
  void SetWalkLimits(const WalkLimits& limits) { limits_ = limits; }

 signals:
  // The walk ended on its own (not by Stop) and the page is Idle again;
  // emitted before any message about the walk.
  void walkFinished();
  // A note for the status bar (also shown there when the page is in a main
  // window).
  void statusMessage(const QString& text);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // WalkListener, on the GUI thread.
  void OnWalkRows(uint64_t walkId, const WalkRowBlock& rows) override;
  void OnWalkEnded(uint64_t walkId, const WalkEnd& end) override;

  // Back to Idle after a walk: fit the columns, stop the animation, buttons.
  void FinishWalk();
  // Enabled states and the animation, from walking_.
  void updateWidgets();
  void reapWalkThreads();
  void getRow(int row);
  void setRow(int row);
  bool waitForThreads(std::chrono::milliseconds bound);
  void showStatus(const QString& text);
  // Rows whose object the database lacks: their name says so and names the
  // module; after a reload the rows named so are named again.
  static void showMissingName(const QString& missingName, CGridRow& cells);
  void addModuleMenuItem(QMenu* menu, int row);
  void addModuleOfRow(int row);
  void renameMissingRows();
  // The row's variable for messages: its name as listed and its identifier.
  std::string rowVariable(int row) const;

  MibSession& session_;
  CMibInfoPane* infoPane_;
  CMibModuleAdder* moduleAdder_ = nullptr;
  bool gridReady_ = false;
  bool shutDownDone_ = false;
  int m_nNameStyle = 3;
  int m_nWalkRowCount = 0;
  int m_nWalkRowCapacity = kGridRows;
  bool walking_ = false;
  uint64_t walkId_ = 0;      // the walk whose rows are listed while walking_
  uint64_t lastWalkId_ = 0;
  // Grows with every emptying of the grid, so that a Get answer for a row
  // of an earlier list is not written into the new one.
  uint64_t gridGeneration_ = 0;

  WalkLimits limits_;
  std::shared_ptr<worker::WorkerMailbox> mailbox_;
  std::vector<std::unique_ptr<WalkThread>> walks_;
  // Get and Set, each on a call of its own.
  worker::BackgroundCalls requests_{this};

  QGroupBox* walkGroup_;
  QGroupBox* infoGroup_;
  QPushButton* start_;
  QPushButton* stop_;
  CAnimateCtrl* animation_;
  QPushButton* remove_;
  QPushButton* print_;
  CWalkGrid* grid_;
};
