/*
 * Copies an unread data file aside and returns a sentence, led by a space, to append to the
 * caller's message.
 */
#include "workspace/unread_file.h"

#include "workspace/file_io.h"

std::string KeepUnreadFile(const std::string& path) {
  std::string copy, error;
  if (KeepCopyBeside(path, copy, error))
    return " The old file is kept as " + copy + "; the program writes " + path + " anew when it ends.";
  return " The old file could not be kept (" + error + "); the program writes " + path + " anew when it ends.";
}
