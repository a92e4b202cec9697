// The oidscope program.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/shell/app/startup_clock.h"
#include "app/shell/app/tessel_app.h"
#include "app/shell/frame/main_frame.h"
#include "oidscope_version.h"

namespace {

// Printed as is by --help or -h; the options it lists are parsed by CTesselApp::ParseCommandLine,
// apart from --help and --version.
constexpr const char* kHelp =
    "usage: oidscope [--no-splash] [WORKSPACE.mgt]\n"
    "VANTIS Oidscope, an SNMP management workstation: MIB browser, agent address book with\n"
    "discovery and status monitor, live graphs, MIB compiler front end.\n"
    "  --no-splash     start without the splash screen\n"
    "  --startup-time  print the time to the first shown window, then quit\n"
    "  --help          show this text\n"
    "  --version       show the version\n"
    "An installed program keeps its files in $XDG_DATA_HOME/oidscope (~/.local/share/oidscope);\n"
    "OIDSCOPE_HOME names another program directory.\n"
    "See oidscope(1).\n";

// --help and --version answer without a display; other arguments are the
// application's to parse.
bool answerInformationOption(int argc, char** argv, int* code) {
  // Every argument is scanned, so "oidscope x.mgt --version" still answers; the first match wins.
  for (int i = 1; i < argc; ++i) {
    // Arguments after "--" are positional, so a file named --help there is opened, not answered.
    if (std::strcmp(argv[i], "--") == 0) return false;
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kHelp, stdout);
      *code = 0;
      return true;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::puts("oidscope " OIDSCOPE_VERSION);
      *code = 0;
      return true;
    }
  }
  return false;
}

// Qt aborts with a note about platform plugins when there is no display to
// open; say instead what is missing and what works without one.
bool displayAvailable() {
  // A variable counts only when set and non-empty; DISPLAY= is treated as unset.
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  // QT_QPA_PLATFORM lets a platform such as offscreen run with no display at all.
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
  // Runs before QApplication exists, so --help and --version work on a machine with no display.
  if (int code = 0; answerInformationOption(argc, argv, &code)) return code;
  if (!displayAvailable()) {
    explainMissingDisplay();
    return 1;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("VANTIS Oidscope"));
  QApplication::setOrganizationName(QStringLiteral("VANTIS"));

  CTesselApp::Options options;
  QString error;
  // mid(1) drops the program name; an unknown option or a second file ends the program with code
  // 2, a missing display giving 1.
  if (!CTesselApp::ParseCommandLine(QApplication::arguments().mid(1), &options, &error)) {
    std::fprintf(stderr, "oidscope: %s\n", qPrintable(error));
    return 2;
  }

  CTesselApp app;
  if (!app.InitInstance(options, argv[0])) return 1;
  if (options.reportStartup) {
    // The frame is both sender and context, so the handler goes away with the frame.
    QObject::connect(app.MainFrame(), &CMainFrame::firstShown, app.MainFrame(), [&app] {
      std::printf("startup_ms %.1f\n", MillisecondsSinceProcessStart());
      std::fflush(stdout);
      // Deferred by a zero timer so the close runs from the event loop after firstShown's handlers
      // have returned.
      QTimer::singleShot(0, app.MainFrame(), [&app] { app.MainFrame()->CloseWithoutAsking(); });
    });
  }
  const int code = QApplication::exec();
  // Runs after the event loop ends, while both application objects still exist, so failures while
  // saving can still be shown.
  app.ExitInstance();
  return code;
}
