/*
 * Parses the command line with Qt's parser and brings the program up and down around the main
 * window. InitInstance chooses and seeds the program folders, hands them to ProgramEnv, then
 * builds the main frame on the MIB session, which the constructor creates first and which outlives
 * the frame. ExitInstance closes the session, saves the settings and compiled-MIB lists, clears
 * the agent list and destroys the frame last.
 */
#include "app/shell/app/tessel_app.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>

#include "workspace/shell_api/program_env.h"
#include "app/shell/dialogs/splash_wnd.h"
#include "app/shell/frame/main_frame.h"
#include "workspace/snmp_setting_doc.h"
#include "workspace/workspace_lists.h"
#include "compiler/lists/int_list_doc.h"
#include "platform/messages/message_service.h"
#include "workspace/mib_session/mib_session.h"

CTesselApp::CTesselApp() : session_(std::make_unique<MibSession>()) {}
CTesselApp::~CTesselApp() = default;

bool CTesselApp::ParseCommandLine(const QStringList& arguments, Options* options, QString* error) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("VANTIS Oidscope, an SNMP management workstation"));
  const QCommandLineOption startupTime(QStringLiteral("startup-time"),
                                       QStringLiteral("Print the time to the first shown window, then quit."));
  const QCommandLineOption noSplash(QStringLiteral("no-splash"), QStringLiteral("Start without the splash screen."));
  parser.addOption(startupTime);
  parser.addOption(noSplash);
  parser.addPositionalArgument(QStringLiteral("workspace"), QStringLiteral("A workspace file (.mgt) to open."));
  // QCommandLineParser reads the first element as the program name, so one is put back in front of
  // the arguments.
  if (!parser.parse(QStringList{QStringLiteral("oidscope")} + arguments)) {
    if (error) *error = parser.errorText();
    return false;
  }
  options->reportStartup = parser.isSet(startupTime);
  options->splash = !parser.isSet(noSplash);
  const QStringList files = parser.positionalArguments();
  // Two or more files are refused; none leaves workspace empty, and an empty workspace is then
  // started.
  if (files.size() > 1) {
    if (error) *error = QStringLiteral("Only one workspace file can be opened.");
    return false;
  }
  options->workspace = files.value(0);
  return true;
}

bool CTesselApp::InitInstance(const Options& options, const std::string& programPath) {
  const install::ProgramFolders folders = install::ChooseProgramFolders(install::CurrentFolderInputs(programPath));
  // An installed program works in the user's data folder; without it the
  // program still starts, and saying why is all there is to do.
  if (std::string error; !install::SeedUserFolder(folders, &error)) std::fprintf(stderr, "oidscope: %s\n", error.c_str());
  // The folders are set whether or not seeding worked.
  ProgramEnv().SetFolders(folders);
  if (options.splash) (new CSplashWnd)->ShowSplashScreen();
  frame_ = std::make_unique<CMainFrame>(*session_);
  frame_->InitialUpdate();
  if (!options.workspace.isEmpty())
    frame_->OpenDocumentFile(options.workspace);
  else
    frame_->OnFileNew();
  frame_->show();
  return true;
}

void CTesselApp::ExitInstance() {
  session_->Close();
  const CProgramEnv& env = ProgramEnv();
  // Each save is tried and reported on its own, so a failed settings save does not stop the lists
  // being written.
  const DocResult settings = SettingDoc().Save(env.settingsPath);
  if (!settings.ok()) MessageService::instance().show(settings.message, MessageIcon::Exclamation);
  const DocResult lists = IntListDoc().OnSaveDocument(env.intFilesPath);
  if (!lists.ok()) MessageService::instance().show(lists.message, MessageIcon::Exclamation);
  // The agent records and then the frame are released only after both saves.
  AgentList().clear();
  frame_.reset();
}
