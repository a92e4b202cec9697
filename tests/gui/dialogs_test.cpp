// The About box, the command line and the MIB information pane's layout.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include "app/shell/app/tessel_app.h"
#include "app/shell/dialogs/about_dlg.h"
#include "browser/info/mib_info_pane.h"
#include "support/find_child.h"

namespace {

// The credits follow a right double click only once a left one has come before: the two rights
// before the left ask for nothing, and each right after it asks once more.
TEST(AboutBox, CaptionVersionAndTheDoubleClickRule) {
  CAboutDlg about;
  EXPECT_EQ(about.windowTitle(), QStringLiteral("About VANTIS Oidscope"));
  bool versionShown = false;
  // The version label has no name to find it by, so every label of the box is checked for the
  // exact text.
  for (const QLabel* label : about.findChildren<QLabel*>())
    versionShown |= label->text() == QStringLiteral("Version 1.0 (Build 1.0.5)");
  EXPECT_TRUE(versionShown);

  // Each step: a double click with the button, and whether the credits are
  // asked for by it.
  const struct {
    Qt::MouseButton button;
    bool credits;
  } steps[] = {{Qt::RightButton, false}, {Qt::RightButton, false},  // two right, no left yet
               {Qt::LeftButton, false},                             // a left one is no right one
               {Qt::RightButton, true},                             // third right, with a left before
               {Qt::RightButton, true}};
  QSignalSpy credits(&about, &CAboutDlg::creditsRequested);
  int asked = 0;
  // The spy counts every request so far, so asked is compared after each step, and the counts show
  // one left and four right double clicks.
  for (const auto& step : steps) {
    QTest::mouseDClick(&about, step.button);
    if (step.credits) ++asked;
    EXPECT_EQ(credits.count(), asked);
  }
  EXPECT_EQ(about.LeftDoubleClicks(), 1);
  EXPECT_EQ(about.RightDoubleClicks(), 4);
}

TEST(CommandLine, WorkspaceAndOptions) {
  const struct {
    QStringList arguments;
    bool ok;
    const char* workspace;
    bool splash;
    bool reportStartup;
  } cases[] = {
      {{}, true, "", true, false},
      {{QStringLiteral("/tmp/site.mgt")}, true, "/tmp/site.mgt", true, false},
      {{QStringLiteral("--no-splash"), QStringLiteral("a.mgt")}, true, "a.mgt", false, false},
      {{QStringLiteral("--startup-time")}, true, "", true, true},
      {{QStringLiteral("a.mgt"), QStringLiteral("b.mgt")}, false, "", true, false},
      {{QStringLiteral("--bogus")}, false, "", true, false},
  };
  // More than one workspace or an unknown option makes the parse fail with an error text.
  for (const auto& c : cases) {
    CTesselApp::Options options;
    QString error;
    EXPECT_EQ(CTesselApp::ParseCommandLine(c.arguments, &options, &error), c.ok) << c.arguments.join(' ').toStdString();
    if (!c.ok) {
      EXPECT_FALSE(error.isEmpty());
      // On failure only the error is checked, since nothing here says what the options hold then.
      continue;
    }
    EXPECT_EQ(options.workspace.toStdString(), c.workspace);
    EXPECT_EQ(options.splash, c.splash);
    EXPECT_EQ(options.reportStartup, c.reportStartup);
  }
}

TEST(MibInfoPane, TextBoxFollowsThePaneSize) {
  CMibInfoPane pane;
  EXPECT_EQ(pane.windowTitle(), QStringLiteral("MIB Information"));
  EXPECT_TRUE(FindChild<QPlainTextEdit>(&pane, "description")->isReadOnly());
  pane.show();
  // The text box keeps a fixed inset: a 400x300 pane gives QRect(10, 24, 370, 266) and a 250x120
  // pane gives QRect(10, 24, 220, 86).
  for (const QSize size : {QSize(400, 300), QSize(250, 120)}) {
    pane.resize(size);
    EXPECT_EQ(FindChild<QPlainTextEdit>(&pane, "description")->geometry(),
              QRect(10, 24, size.width() - 30, size.height() - 34));
  }
  pane.close();  // the close box only hides it
  EXPECT_FALSE(pane.isVisible());
  // Show(true) makes the hidden pane visible again after the close.
  pane.Show(true);
  EXPECT_TRUE(pane.isVisible());
}

}  // namespace
