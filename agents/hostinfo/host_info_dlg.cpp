/*
 * Runs the Host Info box's lookups. When the Host Name box is filled, onResolve starts a QHostInfo
 * lookup by name; otherwise it starts a reverse lookup of the typed address. onLookupDone then
 * fills the boxes and the results from the answer. lookupId_ holds the pending lookup, -1 when
 * none, so answers to earlier Resolve clicks are dropped and the destructor can abort one still
 * running. Resolve stays disabled and the animation plays from the click until endResolving. An
 * IPv4 result is kept in address_ in network byte order and also gives the .1 to .254 sweep range
 * of its last octet.
 */
#include "agents/hostinfo/host_info_dlg.h"

#include <arpa/inet.h>

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHostAddress>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "widgets/animation/animate_ctrl.h"

namespace {

constexpr int kHostNameLength = 60;
// Room for an IPv6 address.
constexpr int kHostAddressLength = 45;

QString dotted(uint32_t networkOrder) {
  const auto* b = reinterpret_cast<const unsigned char*>(&networkOrder);
  return QString::asprintf("%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
}

QString withLastOctet(uint32_t networkOrder, int last) {
  const auto* b = reinterpret_cast<const unsigned char*>(&networkOrder);
  return QString::asprintf("%d.%d.%d.%d", b[0], b[1], b[2], last);
}

bool parseDotted(const QString& text, uint32_t* address) {
  in_addr parsed{};
  // inet_pton accepts only four dotted decimal parts and writes s_addr in network order, the same
  // order address_ keeps.
  if (::inet_pton(AF_INET, text.toLatin1().constData(), &parsed) != 1) return false;
  *address = parsed.s_addr;
  return true;
}

}  // namespace

CHostInfoDlg::CHostInfoDlg(int mode, QWidget* parent) : QDialog(parent), mode_(mode) {
  setWindowTitle(mode == kLocate ? tr("Locate IP Address") : mode == kAdd ? tr("Add Host Name") : tr("Host Info"));
  auto* grid = new QGridLayout(this);
  hostName_ = new QLineEdit(this);
  hostName_->setMaxLength(kHostNameLength);
  hostName_->setWhatsThis(tr("The name of the host to look up. When it is filled in, Resolve looks up its "
                             "address; otherwise Resolve looks up the name of the IP Address."));
  ipAddress_ = new QLineEdit(this);
  ipAddress_->setMaxLength(kHostAddressLength);
  ipAddress_->setWhatsThis(tr("The host's IPv4 address in dotted form, such as 10.1.2.3."));
  status_ = new QLineEdit(this);
  status_->setReadOnly(true);
  status_->setWhatsThis(tr("Whether the last lookup found the host."));
  resolve_ = new QPushButton(tr("&Resolve"), this);
  resolve_->setWhatsThis(tr("Looks up the host: by name when a host name is given, else by address."));
  animation_ = new CAnimateCtrl(this);
  hostName_->setObjectName(QStringLiteral("hostNameBox"));
  ipAddress_->setObjectName(QStringLiteral("ipAddressBox"));
  status_->setObjectName(QStringLiteral("statusBox"));
  resolve_->setObjectName(QStringLiteral("resolveButton"));
  animation_->setObjectName(QStringLiteral("animation"));
  auto label = [this](const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, this);
    l->setBuddy(buddy);
    return l;
  };
  grid->addWidget(label(tr("&Host Name:"), hostName_), 0, 0);
  grid->addWidget(hostName_, 0, 1);
  grid->addWidget(label(tr("&IP Address:"), ipAddress_), 1, 0);
  grid->addWidget(ipAddress_, 1, 1);
  grid->addWidget(label(tr("&Status:"), status_), 2, 0);
  grid->addWidget(status_, 2, 1);
  grid->addWidget(animation_, 0, 2, 2, 1, Qt::AlignCenter);
  grid->addWidget(resolve_, 2, 2);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  grid->addWidget(buttons, 3, 0, 1, 3);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(resolve_, &QPushButton::clicked, this, &CHostInfoDlg::onResolve);
  animation_->Open(CAnimateCtrl::kWalkAnimation);
}

CHostInfoDlg::~CHostInfoDlg() {
  // A lookup still pending when the box goes is aborted, so its answer is never delivered.
  if (lookupId_ >= 0) QHostInfo::abortHostLookup(lookupId_);
  animation_->Close();
}

QString CHostInfoDlg::HostName() const { return hostName_->text(); }
QString CHostInfoDlg::IpAddress() const { return ipAddress_->text(); }

void CHostInfoDlg::onResolve() {
  resolve_->setEnabled(false);
  const QString name = hostName_->text();
  const QString address = ipAddress_->text();
  // A lookup by name replaces the address, so the old address is cleared at once rather than left
  // beside a new name.
  if (!name.isEmpty()) ipAddress_->clear();
  status_->clear();
  animation_->Play(0, -1, -1);
  if (!name.isEmpty()) {
    byName_ = true;
    lookupId_ = QHostInfo::lookupHost(name, this, &CHostInfoDlg::onLookupDone);
    return;
  }
  // With both boxes empty there is nothing to look up, so the box returns to idle without a
  // status.
  if (address.isEmpty()) {
    animation_->Stop();
    resolve_->setEnabled(true);
    return;
  }
  uint32_t parsed = 0;
  // IPv6 text fails inet_pton but is still handed to QHostInfo, which looks up the name of an
  // address. Any other text is reported as Not Found without a lookup.
  if (parseDotted(address, &parsed) || QHostAddress(address).protocol() == QAbstractSocket::IPv6Protocol) {
    byName_ = false;
    lookupId_ = QHostInfo::lookupHost(address, this, &CHostInfoDlg::onLookupDone);
    return;
  }
  status_->setText(tr("Not Found!"));
  endResolving();
}

void CHostInfoDlg::onLookupDone(const QHostInfo& info) {
  if (info.lookupId() != lookupId_) return;  // an answer to an earlier Resolve
  lookupId_ = -1;
  bool ok = info.error() == QHostInfo::NoError;
  uint32_t address = 0;
  // The host's IPv4 address, else its IPv6 one.
  QString ipv6;
  if (ok) {
    ok = false;
    for (const QHostAddress& a : info.addresses()) {
      if (a.protocol() == QAbstractSocket::IPv4Protocol) {
        // toIPv4Address gives host order, and htonl turns it into the network order that dotted
        // and withLastOctet read. The first IPv4 address is taken over any IPv6 one, wherever it
        // appears in the list.
        address = htonl(a.toIPv4Address());
        ok = true;
        break;
      }
      if (ipv6.isEmpty() && a.protocol() == QAbstractSocket::IPv6Protocol) ipv6 = a.toString();
    }
    if (!ok && !ipv6.isEmpty()) ok = true;
  }
  // A reverse lookup that finds no name answers with the address itself.
  if (ok && !byName_ && !QHostAddress(info.hostName()).isNull()) ok = false;
  // address stays 0 when no IPv4 address came back, which marks the IPv6-only case.
  if (ok && address == 0) {
    // An IPv6 host: no sweep range comes with it.
    found_ = 1;
    ipAddress_->setText(ipv6);
    rangeStart_.clear();
    rangeEnd_.clear();
    status_->setText(tr("Found!"));
    if (!byName_) hostName_->setText(info.hostName());
  } else if (ok) {
    found_ = 1;
    address_ = address;
    ipAddress_->setText(dotted(address_));
    rangeStart_ = withLastOctet(address_, 1);
    rangeEnd_ = withLastOctet(address_, 254);
    status_->setText(tr("Found!"));
    if (!byName_) hostName_->setText(info.hostName());
  } else {
    found_ = 0;
    status_->setText(tr("Not Found!"));
    // After a failed lookup by name the address box is cleared; after a failed reverse lookup the
    // typed address stays.
    if (byName_) ipAddress_->clear();
  }
  endResolving();
}

void CHostInfoDlg::endResolving() {
  animation_->Stop();
  resolve_->setEnabled(true);
}
