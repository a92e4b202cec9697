// Loads a MIB database file as the current database on a worker thread, so
// that the window keeps running during the load; the result comes back on
// the GUI thread. The load goes through the main frame (the tree host) when
// there is one.
#pragma once

#include <QObject>
#include <atomic>
#include <string>

class QThread;

class CDatabaseLoader : public QObject {
  Q_OBJECT
 public:
  explicit CDatabaseLoader(QObject* parent = nullptr);
  ~CDatabaseLoader() override;

  // Loads programDir + file; false while a load is under way.
  bool Start(const std::string& file);
  bool IsRunning() const { return thread_ != nullptr; }
  // Waits for a load under way (the page is going away; loads are short).
  void Wait();

 signals:
  // The library's result code of the load (0: loaded).
  void loaded(int result);

 private:
  QThread* thread_ = nullptr;
  std::atomic<int> result_{0};
};
