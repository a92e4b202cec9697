// Where the program's own artwork and help pages are found among its
// compiled-in resources.
#pragma once

#include <QString>

namespace res {

// Tree images, in image-list order.
inline constexpr const char* kImageBranchOpen = ":/images/branch_open.svg";    // 137
inline constexpr const char* kImageBranchClosed = ":/images/branch_closed.svg";  // 139
inline constexpr const char* kImageLeafPlain = ":/images/leaf_plain.svg";        // 161
inline constexpr const char* kImageLeafGraph = ":/images/leaf_graph.svg";        // 188

inline constexpr const char* kImageFileOpen = ":/images/file_open.svg";
inline constexpr const char* kImageFileSave = ":/images/file_save.svg";
inline constexpr const char* kImageAbout = ":/images/about.svg";
inline constexpr const char* kImageContextHelp = ":/images/context_help.svg";
inline constexpr const char* kImageProgram = ":/images/oidscope.svg";
inline constexpr const char* kImageSplash = ":/images/splash.svg";  // 102

// The help index page (Help Topics).
inline constexpr const char* kHelpIndex = "qrc:/help/index.html";

// The help page of a topic (349, 38, 39, 110, 44); the index for any other.
QString HelpPageForTopic(int topic);

}  // namespace res
