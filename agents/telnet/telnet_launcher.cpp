#include "agents/telnet/telnet_launcher.h"

#include <QProcess>
#include <QStandardPaths>

#include "platform/messages/message_service.h"
#include "workspace/shell_api/stored_text.h"

namespace {

// Run by the terminal with the address as its first parameter: the address
// reaches telnet as an argument of its own ("$1", after "--"), never as part
// of the program text. When telnet ends other than by the operator's quit
// (nothing listens, the host is unknown, the host closed the connection),
// the window stays open with what telnet said until Enter is pressed.
constexpr const char* kTelnetScript =
    "telnet -- \"$1\" || { printf '\\n%s' 'Telnet has ended. Press Enter to close this window.'; read answer; }";

// "-e", then the program that runs telnet and its arguments.
QStringList terminalArguments(const std::string& address) {
  return {QStringLiteral("-e"),
          QStringLiteral("/bin/sh"),
          QStringLiteral("-c"),
          QString::fromLatin1(kTelnetScript),
          QStringLiteral("oidscope-telnet"),
          FromStoredText(address)};
}

}  // namespace

bool StartTelnet(const std::string& address) {
  QString terminal = QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator"));
  if (terminal.isEmpty()) terminal = QStandardPaths::findExecutable(QStringLiteral("xterm"));
  if (terminal.isEmpty()) {
    MessageService::instance().show(
        "Telnet cannot be started:\nno terminal emulator (x-terminal-emulator or xterm) was found.",
        MessageIcon::Exclamation);
    return false;
  }
  // "-e program arguments..." is understood by xterm and by every terminal
  // that Debian registers as x-terminal-emulator.
  if (!QProcess::startDetached(terminal, terminalArguments(address))) {
    MessageService::instance().show("Telnet cannot be started:\n" + terminal.toStdString() + " did not start.",
                                    MessageIcon::Exclamation);
    return false;
  }
  return true;
}
