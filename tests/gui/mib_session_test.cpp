// The MIB session: a switch loads the database on a worker while the window
// stays live, and its outcome comes back by value on the GUI thread; the
// switch is in progress from the start of the load until it is announced;
// a load that whoever started it takes over is not announced.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QThread>

#include "mibdb/db/mib.h"
#include "program_dir.h"
#include "workspace/mib_session/mib_session.h"
#include "workspace/shell_api/program_env.h"

namespace {

std::string loadedPath() {
  MibLockGuard lock(mib_lock());
  const char* path = mib_loaded_path();
  return path ? path : "";
}

TEST(MibSessionTest, SwitchesLoadOnAWorkerAndEndOnTheGuiThread) {
  TestProgramDir dir;
  ASSERT_TRUE(QFile::copy(QString::fromStdString(dir.file("user.bin")), QString::fromStdString(dir.file("rfc.bin"))));
  QFile junk(QString::fromStdString(dir.file("junk.bin")));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("no database");
  junk.close();

  MibSession session;
  EXPECT_EQ(session.CurrentDatabaseFile(), "user.bin");
  ASSERT_EQ(session.Open("user.bin"), MIB_OK);
  EXPECT_FALSE(session.SwitchInProgress());
  EXPECT_EQ(ProgramEnv().mibDatabasePath, dir.file("user.bin"));

  struct Ending {
    int result;
    bool onGuiThread;
    bool switching;
  };
  std::vector<Ending> endings;
  QObject::connect(&session, &MibSession::switched, [&](int result) {
    endings.push_back({result, QThread::currentThread() == qApp->thread(), session.SwitchInProgress()});
  });
  QSignalSpy switched(&session, &MibSession::switched);

  // A database that loads becomes the current one.
  ASSERT_TRUE(session.Switch("rfc.bin"));
  EXPECT_EQ(ProgramEnv().mibDatabasePath, dir.file("rfc.bin"));  // written as the load starts
  EXPECT_TRUE(session.IsLoading());
  EXPECT_TRUE(session.SwitchInProgress());
  EXPECT_FALSE(session.Switch("user.bin")) << "one load at a time";
  ASSERT_TRUE(switched.wait(10000));
  ASSERT_EQ(endings.size(), 1u);
  EXPECT_EQ(endings[0].result, MIB_OK);
  EXPECT_TRUE(endings[0].onGuiThread);
  EXPECT_FALSE(endings[0].switching);
  EXPECT_FALSE(session.IsLoading());
  EXPECT_EQ(session.CurrentDatabaseFile(), "rfc.bin");
  EXPECT_EQ(loadedPath(), dir.file("rfc.bin"));

  // A file that is no database: the result says so and the current file
  // stays what it was.
  ASSERT_TRUE(session.Switch("junk.bin"));
  ASSERT_TRUE(switched.wait(10000));
  ASSERT_EQ(endings.size(), 2u);
  EXPECT_EQ(endings[1].result, MIB_NOT_DATABASE);
  EXPECT_EQ(session.CurrentDatabaseFile(), "rfc.bin");

  // A load taken over is finished at once, and never announced.
  ASSERT_TRUE(session.Switch("user.bin"));
  session.FinishLoad();
  EXPECT_FALSE(session.IsLoading());
  EXPECT_FALSE(session.SwitchInProgress());
  EXPECT_EQ(session.CurrentDatabaseFile(), "user.bin");
  QCoreApplication::processEvents();  // the worker's hand-over was posted before it ended
  EXPECT_EQ(endings.size(), 2u);
}

TEST(MibSessionTest, GuardsNestAndTheSwitchEndsWithTheLast) {
  MibSession session;
  {
    MibSwitchGuard outer(session);
    {
      MibSwitchGuard inner(session);
      EXPECT_TRUE(session.SwitchInProgress());
    }
    EXPECT_TRUE(session.SwitchInProgress());
  }
  EXPECT_FALSE(session.SwitchInProgress());
}

}  // namespace
