// The whole main window, started as the program starts it in a private
// program directory, and the helpers its tests share.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "agents/discovery/auto_discovery_page.h"
#include "app/shell/app/tessel_app.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/toolbar_boxes.h"
#include "app/tabhost/tab_host_dlg.h"
#include "browser/tree/my_tree_view.h"
#include "program_dir.h"
#include "support/find_child.h"
#include "workspace/mib_session/mib_session.h"

// Readable texts in the tests' failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace main_window_fixture {

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline QStringList boxTexts(const QComboBox* box) {
  QStringList texts;
  for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
  return texts;
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::make_unique<TestProgramDir>();
    PrepareProgramDir();
    app_ = std::make_unique<CTesselApp>();
    CTesselApp::Options options;
    options.splash = false;
    ASSERT_TRUE(app_->InitInstance(options, "oidscope"));
    frame_ = app_->MainFrame();
    frame_->SetFileChooser([this](bool, const QString&) { return chosenFile_; });
    if (waitForLocalHost_) waitForLocalHostProbe();
  }
  // Files a test wants in the program directory before the program starts.
  virtual void PrepareProgramDir() {}

  // The local host's probe runs after start-up; most tests begin once its
  // row is there (nothing answers SNMP on the loopback, so that is soon).
  void waitForLocalHostProbe() {
    CAutoDiscoveryPage* agents = frame_->TabHost()->AgentsPage();
    ASSERT_NE(agents, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([agents] { return !agents->LocalHostProbeRunning(); }, 30000))
        << "the local host's probe did not end";
  }

  void TearDown() override {
    if (app_->MainFrame() && app_->MainFrame()->isVisible()) {
      dir_->answer({MessageAnswer::No});
      app_->MainFrame()->close();
    }
    app_->ExitInstance();
    app_.reset();
    dir_.reset();
  }

  // The identifier the tree's selection left in the program's MIB session.
  std::string selectedOid() const { return app_->Session().SelectedOid(); }

  int itemNamed(const QString& name) const {
    const MibTreeModel* model = frame_->TreeView()->treeModel();
    for (int i = 0; i < model->itemCount(); ++i)
      if (model->itemText(i) == name) return i;
    return -1;
  }
  // Picks a row of the "MIB Tree" box as the operator does: the list opened
  // from the keyboard, then a click on the row or arrow keys and Enter. The
  // box applies the row only after its list has closed.
  enum class Pick { kClick, kKeys };
  void chooseInMibTreeBox(int index, Pick pick = Pick::kClick) {
    CMibTreeBox* box = FindChild<CMibTreeBox>(frame_, "mibTreeBox");
    QSignalSpy closed(box, &CMibTreeBox::listClosed);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(list->isVisible());
    if (pick == Pick::kClick) {
      const QRect row = list->visualRect(list->model()->index(index, 0));
      ASSERT_TRUE(row.isValid()) << index;
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    } else {
      const int from = list->currentIndex().row();
      for (int r = from; r < index; ++r) QTest::keyClick(list, Qt::Key_Down);
      for (int r = from; r > index; --r) QTest::keyClick(list, Qt::Key_Up);
      QTest::keyClick(list, Qt::Key_Return);
    }
    EXPECT_FALSE(list->isVisible());
    ASSERT_TRUE(closed.count() > 0 || closed.wait(2000));
  }

  // Ends the run as the operator does (closing, not saving the workspace)
  // and starts the program again in the same program directory.
  void restart() {
    dir_->answer({MessageAnswer::No});
    frame_->close();
    app_->ExitInstance();
    app_ = std::make_unique<CTesselApp>();
    CTesselApp::Options options;
    options.splash = false;
    ASSERT_TRUE(app_->InitInstance(options, "oidscope"));
    frame_ = app_->MainFrame();
    frame_->SetFileChooser([this](bool, const QString&) { return chosenFile_; });
    if (waitForLocalHost_) waitForLocalHostProbe();
  }

  // Whether SetUp and restart wait for the local host's probe.
  bool waitForLocalHost_ = true;
  std::unique_ptr<TestProgramDir> dir_;
  std::unique_ptr<CTesselApp> app_;
  CMainFrame* frame_ = nullptr;
  QString chosenFile_;
};

}  // namespace main_window_fixture
