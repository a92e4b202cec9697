/*
 * Builds the modeless Replace box: two text boxes, three action buttons and Cancel. Each action
 * button is only re-emitted as a signal, and whoever opened the box carries it out, reading
 * FindText and ReplaceText when the signal arrives. The action buttons stay disabled while the
 * find box is empty, and updateWidgets checks this again on every edit of that box.
 */
#include "agents/grid/replace_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

CReplaceDialog::CReplaceDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Replace"));
  setModal(false);
  auto* grid = new QGridLayout(this);
  find_ = new QLineEdit(this);
  replace_ = new QLineEdit(this);
  // Communities of any length are found and written whole.
  for (QLineEdit* box : {find_, replace_}) box->setMaxLength(std::numeric_limits<int>::max());
  auto* findLabel = new QLabel(tr("Fi&nd what:"), this);
  findLabel->setBuddy(find_);
  auto* replaceLabel = new QLabel(tr("Re&place with:"), this);
  replaceLabel->setBuddy(replace_);
  grid->addWidget(findLabel, 0, 0);
  grid->addWidget(find_, 0, 1);
  grid->addWidget(replaceLabel, 1, 0);
  grid->addWidget(replace_, 1, 1);
  auto* buttons = new QVBoxLayout;
  findNext_ = new QPushButton(tr("&Find Next"), this);
  replaceOne_ = new QPushButton(tr("&Replace"), this);
  replaceAll_ = new QPushButton(tr("Replace &All"), this);
  auto* cancel = new QPushButton(tr("Cancel"), this);
  // Find Next is the default button, so Enter in either box searches again rather than replacing.
  findNext_->setDefault(true);
  find_->setObjectName(QStringLiteral("findBox"));
  replace_->setObjectName(QStringLiteral("replaceBox"));
  findNext_->setObjectName(QStringLiteral("findNextButton"));
  replaceOne_->setObjectName(QStringLiteral("replaceButton"));
  replaceAll_->setObjectName(QStringLiteral("replaceAllButton"));
  find_->setWhatsThis(tr("The whole cell text to look for, letter case as written."));
  replace_->setWhatsThis(tr("The text that replaces a cell found."));
  findNext_->setWhatsThis(tr("Selects the next row below whose cell holds the text; after the last one the search "
                             "starts at the top again."));
  replaceOne_->setWhatsThis(tr("Replaces the cell of the row found last."));
  replaceAll_->setWhatsThis(tr("Replaces every cell of the column that holds the text."));
  for (QPushButton* b : {findNext_, replaceOne_, replaceAll_, cancel}) buttons->addWidget(b);
  buttons->addStretch();
  grid->addLayout(buttons, 0, 2, 3, 1);
  connect(findNext_, &QPushButton::clicked, this, &CReplaceDialog::findNext);
  connect(replaceOne_, &QPushButton::clicked, this, &CReplaceDialog::replaceOne);
  connect(replaceAll_, &QPushButton::clicked, this, &CReplaceDialog::replaceAll);
  // Cancel only closes the box; replacements already made stay as they are.
  connect(cancel, &QPushButton::clicked, this, &QDialog::close);
  connect(find_, &QLineEdit::textChanged, this, &CReplaceDialog::updateWidgets);
  // Run once here so that the buttons start disabled while the find box is empty.
  updateWidgets();
}

QString CReplaceDialog::FindText() const { return find_->text(); }
QString CReplaceDialog::ReplaceText() const { return replace_->text(); }

// All three actions depend on the find text alone; an empty "Replace with" box is allowed.
void CReplaceDialog::updateWidgets() {
  const bool haveText = !find_->text().isEmpty();
  findNext_->setEnabled(haveText);
  replaceOne_->setEnabled(haveText);
  replaceAll_->setEnabled(haveText);
}
