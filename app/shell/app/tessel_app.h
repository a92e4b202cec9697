// The application object: starts the program in its fixed order, owns the
// MIB session and the main window, and does the end-of-program work after
// the window has closed.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <string>

class CMainFrame;
class MibSession;

class CTesselApp {
 public:
  struct Options {
    QString workspace;           // a workspace file named on the command line
    bool splash = true;          // show the splash screen
    bool reportStartup = false;  // print the time to the first shown window and quit
  };

  CTesselApp();
  ~CTesselApp();

  // The options of a command line (arguments without the program name);
  // false with a message in *error for one it does not know.
  static bool ParseCommandLine(const QStringList& arguments, Options* options, QString* error);

  // Determines the program directory, shows the splash screen, loads the
  // recent-file list, creates the main window and opens the named workspace
  // or starts an empty one. False when the program has to end.
  bool InitInstance(const Options& options, const std::string& programPath);

  // After the main window has closed: releases the MIB database, writes the
  // settings and the compiled-MIB lists, releases the agent records.
  void ExitInstance();

  CMainFrame* MainFrame() const { return frame_.get(); }
  // The current MIB database and the tree's selection, which the window's
  // parts share.
  MibSession& Session() const { return *session_; }

 private:
  // The session outlives the window and everything in it.
  std::unique_ptr<MibSession> session_;
  std::unique_ptr<CMainFrame> frame_;
};
