/*
 * A toolbar line edit that turns Enter or a chosen completion into a goTo signal, and fills its
 * completion list lazily from a function the caller supplies. SetNameSource and NamesChanged only
 * clear the namesCurrent_ flag. The list is fetched again on the next focus or key press, so a
 * rebuilt database costs nothing until the box is used.
 */
#include "app/shell/frame/goto_box.h"

#include <QCompleter>
#include <QStringListModel>

#include "workspace/shell_api/command_ids.h"

namespace {
// Room for this many average characters.
constexpr int kGoToBoxCharacters = 22;
}  // namespace

CGoToBox::CGoToBox(QWidget* parent)
    : QLineEdit(parent), names_(new QStringListModel(this)), completer_(new QCompleter(names_, this)) {
  setObjectName(QStringLiteral("goToBox"));
  setProperty("commandId", static_cast<int>(ID_GOTO_BOX));
  setPlaceholderText(tr("Go to"));
  setToolTip(tr("Go to"));
  setClearButtonEnabled(true);
  setWhatsThis(tr("<b>Go to</b><p>Type the name of a MIB object (such as ifInOctets), a dotted name "
                  "(.iso.org.dod.internet) or a numeric identifier (.1.3.6.1.2.1.1.1, an instance such as "
                  "sysDescr.0 too) and press Enter: the tree selects the object and opens its branch. Names "
                  "of the database are offered as you type.</p>"));
  setMinimumWidth(fontMetrics().averageCharWidth() * kGoToBoxCharacters);
  // The box is between 22 and 44 average character widths of the current font.
  setMaximumWidth(fontMetrics().averageCharWidth() * kGoToBoxCharacters * 2);
  completer_->setCaseSensitivity(Qt::CaseInsensitive);
  // The completer is told the model is sorted case-insensitively, so the source function must
  // return names in that order or matches can be missed.
  completer_->setModelSorting(QCompleter::CaseInsensitivelySortedModel);
  completer_->setCompletionMode(QCompleter::PopupCompletion);
  completer_->setMaxVisibleItems(12);
  setCompleter(completer_);
  connect(this, &QLineEdit::returnPressed, this, [this] {
    if (!text().trimmed().isEmpty()) emit goTo(text());
  });
  connect(completer_, qOverload<const QString&>(&QCompleter::activated), this, [this](const QString& name) {
    emit goTo(name);
  });
}

void CGoToBox::SetNameSource(std::function<QStringList()> source) {
  source_ = std::move(source);
  namesCurrent_ = false;
}

void CGoToBox::gatherNames() {
  if (namesCurrent_ || !source_) return;
  namesCurrent_ = true;
  names_->setStringList(source_());
}

void CGoToBox::focusInEvent(QFocusEvent* event) {
  gatherNames();
  QLineEdit::focusInEvent(event);
}

void CGoToBox::keyPressEvent(QKeyEvent* event) {
  gatherNames();
  QLineEdit::keyPressEvent(event);
}
