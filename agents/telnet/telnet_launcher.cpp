#include "agents/telnet/telnet_launcher.h"

#include <QProcess>
#include <QStandardPaths>

#include "platform/messages/message_service.h"
#include "workspace/shell_api/stored_text.h"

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
  const QStringList arguments{QStringLiteral("-e"), QStringLiteral("telnet"), FromStoredText(address)};
  if (!QProcess::startDetached(terminal, arguments)) {
    MessageService::instance().show("Telnet cannot be started:\n" + terminal.toStdString() + " did not start.",
                                    MessageIcon::Exclamation);
    return false;
  }
  return true;
}
