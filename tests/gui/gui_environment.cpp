// One QApplication for every GUI test program, offscreen, with the user's
// settings (the recent-file list) kept in a folder of the test's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

namespace {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Nothing started by a test may send a packet beyond the loopback network.
    ::setenv("OIDSCOPE_LOCAL_HOST", "127.0.0.1", 1);
    config_ = std::make_unique<QTemporaryDir>();
    ::setenv("XDG_CONFIG_HOME", config_->path().toLocal8Bit().constData(), 1);
    static int argc = 1;
    static char name[] = "gui_tests";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override {
    app_.reset();
    config_.reset();
  }

 private:
  std::unique_ptr<QTemporaryDir> config_;
  std::unique_ptr<QApplication> app_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
