#include "app/shell/frame/toolbar_boxes.h"

#include <QAbstractItemView>
#include <QTimer>

#include "workspace/shell_api/command_ids.h"
#include "workspace/shell_api/default_agent.h"
#include "workspace/shell_api/stored_text.h"

QFont ToolbarBoxFont() {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPointSize(8);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

namespace {
// Room for this many average characters in a box.
constexpr int kBoxCharacters = 24;

void setUpBox(QComboBox* box, const QString& tip, int commandId) {
  box->setEditable(false);  // a drop-down list: no typing
  box->setFont(ToolbarBoxFont());
  box->setToolTip(tip);
  box->setProperty("commandId", commandId);
  box->setMinimumWidth(QFontMetrics(box->font()).averageCharWidth() * kBoxCharacters);
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
}
}  // namespace

CMibTreeBox::CMibTreeBox(QWidget* parent) : QComboBox(parent) {
  setObjectName(QStringLiteral("mibTreeBox"));
  setUpBox(this, tr("MIB Tree"), ID_MIB_TREE_BOX);
}

void CMibTreeBox::hidePopup() {
  // Only a list that was open closes (the box also hides its list when it
  // is itself hidden or destroyed).
  const bool wasOpen = view() && view()->isVisible();
  QComboBox::hidePopup();
  // The box closes its list first and applies the clicked or entered row
  // only afterwards, in the same event: the report waits for the event loop,
  // so that whoever reads the position then reads the row just chosen.
  if (wasOpen) QTimer::singleShot(0, this, &CMibTreeBox::listClosed);
}

CDefaultAgentBox::CDefaultAgentBox(QWidget* parent) : QComboBox(parent) {
  setObjectName(QStringLiteral("defaultAgentBox"));
  setUpBox(this, tr("Default SNMP Agent"), ID_DEFAULT_AGENT_BOX);
  // The list may change on another thread; the box follows on its own.
  connect(&DefaultAgents(), &CDefaultAgentList::changed, this, &CDefaultAgentBox::showEntries);
  connect(this, qOverload<int>(&QComboBox::activated), this, [](int index) { DefaultAgents().Select(index); });
  showEntries();
}

void CDefaultAgentBox::showEntries() {
  QSignalBlocker quiet(this);
  clear();
  for (const CDefaultAgentList::Entry& entry : DefaultAgents().Entries())
    addItem(FromStoredText(entry.display));  // the workspace's bytes, one character each
  setCurrentIndex(DefaultAgents().Selected());
}
