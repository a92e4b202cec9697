/*
 * Shows the About dialog: the program icon, name and version beside an OK button. Double clicks
 * are counted per mouse button. Once there have been at least one left and two right double
 * clicks, every further right double click emits creditsRequested and starts Demo32 from the
 * program directory with Credits.DBD, if that file exists and is executable.
 */
#include "app/shell/dialogs/about_dlg.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

#include "workspace/shell_api/program_env.h"
#include "res/res_paths.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromLatin1(kCaption));
  auto* icon = new QLabel(this);
  icon->setPixmap(QIcon(QString::fromLatin1(res::kImageProgram)).pixmap(48, 48));
  auto* name = new QLabel(QStringLiteral("VANTIS Oidscope"), this);
  QFont bold = name->font();
  bold.setBold(true);
  name->setFont(bold);
  auto* version = new QLabel(QString::fromLatin1(kVersion), this);
  auto* ok = new QPushButton(tr("OK"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* texts = new QVBoxLayout;
  texts->addWidget(name);
  texts->addWidget(version);
  texts->addStretch();
  auto* row = new QHBoxLayout(this);
  row->addWidget(icon, 0, Qt::AlignTop);
  row->addLayout(texts, 1);
  row->addWidget(ok, 0, Qt::AlignTop);
}

void CAboutDlg::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) ++left_;
  if (event->button() == Qt::RightButton) {
    ++right_;
    // Checked only on right double clicks: right, right, left starts nothing until a third right
    // double click, while left, right, right starts it at the second.
    if (right_ >= 2 && left_ >= 1) runCredits();
  }
  QDialog::mouseDoubleClickEvent(event);
}

void CAboutDlg::runCredits() {
  emit creditsRequested();
  const QString dir = QString::fromStdString(ProgramEnv().programDir);
  const QString program = dir + QStringLiteral("Demo32");
  const QFileInfo info(program);
  // Without the executable only the signal is emitted.
  if (!info.isFile() || !info.isExecutable()) return;
  // Not waited for: the credits run beside the program.
  QProcess::startDetached(program, {dir + QStringLiteral("Credits.DBD")}, dir);
}
