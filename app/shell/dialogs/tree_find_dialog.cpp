/*
 * Lays out the modeless Find dialog and passes each Find Next press on as a findNext signal
 * carrying the current text; whoever receives the signal does the searching. Restart reopens it
 * for a new search, and FindText reads the text at any time.
 */
#include "app/shell/dialogs/tree_find_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CTreeFindDialog::CTreeFindDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Find"));
  setWhatsThis(tr("<b>Find</b><p>Find Next selects the next item of the MIB tree whose name contains the "
                  "text, letter case ignored, closed branches included; after the last match it goes on from "
                  "the top once. The status bar says when nothing (else) matches.</p>"));
  setModal(false);
  auto* label = new QLabel(tr("Fi&nd what:"), this);
  text_ = new QLineEdit(this);
  text_->setObjectName(QStringLiteral("textBox"));
  label->setBuddy(text_);
  wholeWord_ = new QCheckBox(tr("Match &whole word only"), this);
  matchCase_ = new QCheckBox(tr("Match &case"), this);
  auto* direction = new QGroupBox(tr("Direction"), this);
  auto* up = new QRadioButton(tr("&Up"), direction);
  auto* down = new QRadioButton(tr("&Down"), direction);
  // Down is preselected and the whole group is disabled, so the direction cannot be changed.
  down->setChecked(true);
  auto* directionRow = new QHBoxLayout(direction);
  directionRow->addWidget(up);
  directionRow->addWidget(down);
  direction->setEnabled(false);

  findNext_ = new QPushButton(tr("&Find Next"), this);
  findNext_->setObjectName(QStringLiteral("findNextButton"));
  // As the default button, Find Next is pressed by Enter in the text box.
  findNext_->setDefault(true);
  auto* cancel = new QPushButton(tr("Cancel"), this);

  auto* grid = new QGridLayout(this);
  grid->addWidget(label, 0, 0);
  grid->addWidget(text_, 0, 1, 1, 2);
  grid->addWidget(wholeWord_, 1, 0, 1, 2);
  grid->addWidget(matchCase_, 2, 0, 1, 2);
  // The direction box sits beside the two check boxes in column 2, rows 1 and 2, and the button
  // column fills column 3 over all three rows.
  grid->addWidget(direction, 1, 2, 2, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(findNext_);
  buttons->addWidget(cancel);
  buttons->addStretch();
  grid->addLayout(buttons, 0, 3, 3, 1);

  connect(findNext_, &QPushButton::clicked, this, [this] { emit findNext(text_->text()); });
  // Cancel closes the dialog without a signal, and the dialog stays alive for Restart.
  connect(cancel, &QPushButton::clicked, this, &QDialog::close);
}

void CTreeFindDialog::Restart() {
  text_->clear();
  show();
  raise();
  activateWindow();
  text_->setFocus();
}

QString CTreeFindDialog::FindText() const { return text_->text(); }
