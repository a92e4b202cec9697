// The oidscope program.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/shell/app/startup_clock.h"
#include "app/shell/app/tessel_app.h"
#include "app/shell/frame/main_frame.h"

namespace {

// Qt aborts with a note about platform plugins when there is no display to
// open; say instead what is missing and what works without one.
bool displayAvailable() {
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

void explainMissingDisplay() {
  std::fprintf(stderr,
               "oidscope: no display. The program is a desktop window and needs an X11 or Wayland display\n"
               "(DISPLAY or WAYLAND_DISPLAY is not set). Without one you can:\n"
               "  - run it under a virtual display:   xvfb-run -a build/bin/oidscope\n"
               "  - picture it running:               scripts/screenshot.sh   (writes docs/screenshot.png)\n"
               "  - use the MIB database and SNMP from the command line:\n"
               "                                      build/bin/zuzavi -f build/bin/user.bin\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (!displayAvailable()) {
    explainMissingDisplay();
    return 1;
  }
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
