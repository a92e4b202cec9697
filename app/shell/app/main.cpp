// The oidscope program.
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "app/shell/app/startup_clock.h"
#include "app/shell/app/tessel_app.h"
#include "app/shell/frame/main_frame.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("VANTIS Oidscope"));
  QApplication::setOrganizationName(QStringLiteral("VANTIS"));

  CTesselApp::Options options;
  QString error;
  if (!CTesselApp::ParseCommandLine(QApplication::arguments().mid(1), &options, &error)) {
    std::fprintf(stderr, "oidscope: %s\n", qPrintable(error));
    return 2;
  }

  CTesselApp app;
  if (!app.InitInstance(options, argv[0])) return 1;
  if (options.reportStartup) {
    QObject::connect(app.MainFrame(), &CMainFrame::firstShown, app.MainFrame(), [&app] {
      std::printf("startup_ms %.1f\n", MillisecondsSinceProcessStart());
      std::fflush(stdout);
      QTimer::singleShot(0, app.MainFrame(), [&app] { app.MainFrame()->CloseWithoutAsking(); });
    });
  }
  const int code = QApplication::exec();
  app.ExitInstance();
  return code;
}
