// Drives an Agents page as the operator does: right clicks on cells and
// headings (press, context-menu event, release, as Qt delivers them), heading
// clicks, keys; reads the menus the grid would show and picks their items.
#pragma once

#include <QStringList>
#include <functional>
#include <memory>
#include <string>

#include "agents/discovery/auto_discovery_page.h"
#include "recording_icmp.h"

class CAgentGrid;
class QAbstractItemModelTester;

// Processes events until pred holds or timeoutMs passed; gives pred().
bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 5000);

class PageDriver {
 public:
  // A shown page with shortened timings (divisor), a recording ICMP socket
  // and the graph entry given (none: the page has no Graph page beside it);
  // SetUp runs here (the status monitor starts). The page's agent model runs
  // under Qt's model checker throughout.
  explicit PageDriver(int timingDivisor = 20, IcmpSocketFactory factory = nullptr, CGraphEntry* graph = nullptr);
  ~PageDriver();

  CAutoDiscoveryPage& page() { return *page_; }
  CAgentGrid& grid();
  EchoRecord& echoes() { return echoes_; }

  // Adds a row as the workspace document would (mode 0: no probes).
  void addRow(const std::string& host, const std::string& address, int snmp = 0, int monitor = 1,
              const std::string& read = "public", const std::string& write = "private");

  // Left click on a cell (selects its row); with ctrl, adds to the selection.
  void clickCell(int column, int row, bool ctrl = false);
  void doubleClickCell(int column, int row);
  // Right click on a cell: the page items of the menu shown, empty when the
  // grid showed none. With choose, that item is picked.
  QStringList rightClickCell(int column, int row, const QString& choose = QString());
  QStringList rightClickHeading(int column, const QString& choose = QString());
  // The page items of the last menu shown that carried a check mark.
  const QStringList& checkedItems() const { return checked_; }
  void clickHeading(int column);

  std::string text(int column, int row);
  int image(int column, int row);
  std::vector<std::string> columnTexts(int column);

 private:
  QStringList runMenu(const QString& choose, const std::function<void()>& rightClick);

  EchoRecord echoes_;
  QStringList checked_;
  std::unique_ptr<CAutoDiscoveryPage> page_;
  std::unique_ptr<QAbstractItemModelTester> modelTester_;
};
