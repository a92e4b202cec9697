/*
 * Maps a help topic number to its compiled-in page through a fixed switch; any topic not listed
 * falls back to the help index.
 */
#include "res/res_paths.h"

namespace res {

QString HelpPageForTopic(int topic) {
  switch (topic) {
    case 349: return QStringLiteral("qrc:/help/getting_started.html");
    case 38: return QStringLiteral("qrc:/help/agents.html");
    case 39: return QStringLiteral("qrc:/help/browser.html");
    case 110: return QStringLiteral("qrc:/help/graph.html");
    case 44: return QStringLiteral("qrc:/help/compiler.html");
    default: return QString::fromLatin1(kHelpIndex);
  }
}

}  // namespace res
