// What start-up does with a data file of the program that it could not read
// whole (damaged, or there but unreadable): the end of the run writes the
// file anew, so the old one is kept beside it first.
#pragma once

#include <string>

// Keeps the file at `path` as `path` + ".damaged" (one copy) and gives the
// sentence that tells the operator where it is, or why it could not be kept.
std::string KeepUnreadFile(const std::string& path);
