/*
 * Builds the floating pane that shows a MIB object's definition. The constructor lays out a
 * caption label and a read-only, wrapping, fixed-pitch text box, and resizeEvent keeps that box
 * filling the pane less fixed margins. ShowDescription runs the library's "definition" command
 * under the MIB lock, turns CR LF into line feeds, and stores both the text and the identifier it
 * describes. KeepOnlyBelow later uses that stored identifier to clear the pane when it falls
 * outside a new subtree. Show attaches the pane to its owner again on every call before showing or
 * hiding it.
 */
#include "browser/info/mib_info_pane.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QResizeEvent>

#include "mibdb/db/mib.h"
#include "mibdb/interp/command_interpreter.h"

namespace {
// Place of the text box inside the pane.
constexpr int kTextLeft = 10;
constexpr int kTextTop = 24;
// With the pane's starting size of 460 by 320, the box is 430 by 286, placed at (10, 24) just
// under the label.
constexpr int kTextWidthMargin = 30;
constexpr int kTextHeightMargin = 34;
}  // namespace

CMibInfoPane::CMibInfoPane(QWidget* owner) : CRollupWnd(QString::fromLatin1(kCaption), owner), owner_(owner) {
  label_ = new QLabel(tr("Description:"), this);
  label_->move(kTextLeft, 5);
  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("description"));
  text_->setReadOnly(true);
  // Long description lines wrap at the pane's width.
  text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  text_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setWhatsThis(tr("<b>MIB Information</b><p>The definition of the object selected last in the MIB tree or "
                  "clicked on the Browser page, as the MIB database holds it: module, syntax, access, status, "
                  "description and place in the tree.</p>"));
  // The box takes the pane's help text, so What's This over the text shows the same help.
  text_->setWhatsThis(whatsThis());
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont fixed(QStringLiteral("Monospace"));
  fixed.setStyleHint(QFont::TypeWriter);
  text_->setFont(fixed);
  resize(460, 320);
}

void CMibInfoPane::Show(bool visible) {
  AttachTo(owner_, QString::fromLatin1(kCaption));
  if (visible) {
    show();
    raise();
  } else {
    hide();
  }
  // Focus moves to the target whether the pane was shown or hidden; the QPointer is null once the
  // target is destroyed, and then nothing is focused.
  if (focusTarget_) focusTarget_->setFocus();
}

void CMibInfoPane::ShowDescription(const std::string& oidText) {
  std::string line = "definition " + oidText;
  std::string output;
  {
    MibLockGuard lock(mib_lock());
    // The lock covers only the command; the text is cleaned and shown after the lock is released.
    mib_run_command(line.data(), output);
  }
  // The text ends at the first NUL; the library ends its lines with CR LF,
  // the text box wants line feeds.
  output.resize(std::char_traits<char>::length(output.c_str()));
  std::string text;
  text.reserve(output.size());
  for (size_t i = 0; i < output.size(); ++i) {
    // A CR without a following LF is kept, so "a\r\nb\rc" becomes "a\nb\rc".
    if (output[i] == '\r' && i + 1 < output.size() && output[i + 1] == '\n') continue;
    text += output[i];
  }
  text_->setPlainText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
  m_strDescription = text;
  describedOid_ = oidText;
}

void CMibInfoPane::KeepOnlyBelow(const std::string& top) {
  // With nothing described, there is nothing to clear.
  if (describedOid_.empty()) return;
  // Identifiers may come without their leading dot (the Browser page's rows).
  const std::string oid = describedOid_[0] == '.' ? describedOid_ : "." + describedOid_;
  // top is compared as given, so it needs the leading dot too; with top ".1.3.6", ".1.3.6" and
  // ".1.3.6.1" stay, but ".1.3.61" is cleared.
  const bool below =
      oid.compare(0, top.size(), top) == 0 && (oid.size() == top.size() || oid[top.size()] == '.');
  if (below) return;
  text_->clear();
  m_strDescription.clear();
  describedOid_.clear();
}

void CMibInfoPane::resizeEvent(QResizeEvent* event) {
  CRollupWnd::resizeEvent(event);
  const QSize size = event->size();
  // The zero floor keeps the box size from going negative when the pane is smaller than the
  // margins.
  text_->setGeometry(kTextLeft, kTextTop, std::max(0, size.width() - kTextWidthMargin),
                     std::max(0, size.height() - kTextHeightMargin));
}
