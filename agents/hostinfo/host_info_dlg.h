// The "Host Info" box: resolves a host name to its first IPv4 address, or an
// address to its host name, while an animation plays. The Agents page opens
// it for Locate... (mode 0, the sweep range around a host) and Add... (mode
// 1, one host as an agent) and reads the results after OK.
//
// Lookups run through QHostInfo, whose answer arrives on the GUI thread; an
// answer that arrives after the box has gone is dropped by Qt, and one that
// belongs to an earlier Resolve is ignored here.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>

class QHostInfo;
class QLineEdit;
class QPushButton;
class CAnimateCtrl;

class CHostInfoDlg : public QDialog {
  Q_OBJECT
 public:
  enum Mode { kLocate = 0, kAdd = 1 };

  explicit CHostInfoDlg(int mode, QWidget* parent = nullptr);
  ~CHostInfoDlg() override;

  // Results for the caller, after OK.
  bool Found() const { return found_ != 0; }
  QString HostName() const;
  QString IpAddress() const;
  // Empty for a host found at an IPv6 address.
  QString RangeStart() const { return rangeStart_; }
  QString RangeEnd() const { return rangeEnd_; }
  bool IsResolving() const { return lookupId_ >= 0; }

 private:
  void onResolve();
  void onLookupDone(const QHostInfo& info);
  void endResolving();

  int mode_;
  int found_ = 0;
  uint32_t address_ = 0;  // network byte order
  int lookupId_ = -1;
  bool byName_ = false;
  QString rangeStart_;
  QString rangeEnd_;
  QLineEdit* hostName_;
  QLineEdit* ipAddress_;
  QLineEdit* status_;
  QPushButton* resolve_;
  CAnimateCtrl* animation_;
};
