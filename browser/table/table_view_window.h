// The table view: a window that reads a whole MIB table from the default
// agent and shows it as a table - one row per index, one column per column
// object headed by its short name (the whole name as the heading's tip),
// values as the Browser page renders them, the index decoded by the entry's
// INDEX clause.
//
// The read runs on a CTableReader thread, which hands rows over in blocks;
// the GUI thread only appends them to the grid, so the window stays
// responsive however large the table.
#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include <memory>
#include <string>

#include "browser/table/table_reader.h"
#include "browser/table/table_shape.h"
#include "mibdb/tables/table_index.h"
#include "platform/worker/worker_mailbox.h"
#include "workspace/snmp_agent.h"

class QLabel;
class QPushButton;
class CTableGrid;

class CTableViewWindow : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char* kNoAgentText = "No SNMP Agent is selected!";
  static constexpr const char* kNotATableText = "The selected object is not part of a MIB table.";
  // The item of the Browser page's row menu that opens the view.
  static constexpr int kBrowserMenuItem = 1020;

  // Opens a window for the table that oidText lies in and starts reading
  // it from the default agent. Without a table or a default agent the
  // operator is told so and no window opens (nullptr). The window deletes
  // itself when closed.
  static CTableViewWindow* Open(const std::string& oidText, QWidget* parent = nullptr);

  CTableViewWindow(const CTableShape& shape, const CSNMPAgent& agent, QWidget* parent = nullptr);
  ~CTableViewWindow() override;

  void Refresh();
  void Stop();
  bool IsReading() const { return reading_; }
  // Milliseconds the last complete read took; -1 before one ended.
  qint64 LastReadMs() const { return lastReadMs_; }
  int TableRowCount() const { return rowCount_; }
  // Whether the entry's INDEX clause was found (else indexes show dotted).
  bool IndexKnown() const { return !index_.empty(); }

 signals:
  void readFinished(int result);

 private:
  void AppendRows(std::vector<CTableRowData> rows);
  void ReadEnded(int result, const std::string& agentProblem);
  void SetHeadings();
  void updateWidgets();

  CTableShape shape_;
  CSNMPAgent agent_;
  std::vector<CTableIndexPart> index_;
  // The reader's rows and end come to this window through the mailbox.
  std::shared_ptr<worker::WorkerMailbox> mailbox_ = worker::WorkerMailbox::For(this);
  std::unique_ptr<CTableReader> reader_;
  bool reading_ = false;
  int rowCount_ = 0;
  qint64 lastReadMs_ = -1;
  QElapsedTimer clock_;
  QString endText_;
  int indexWidth_ = 0;  // what the Index column's texts need so far

  CTableGrid* grid_ = nullptr;
  QPushButton* refresh_ = nullptr;
  QPushButton* stop_ = nullptr;
  QPushButton* promExport_ = nullptr;
  QLabel* status_ = nullptr;
};
