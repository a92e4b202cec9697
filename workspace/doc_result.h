// The outcome of opening or saving one of the program's document files.
//
// The documents hold no window and show nothing; the caller reports
// `message` to the operator when the outcome asks for it.
#pragma once

#include <string>

struct DocResult {
  enum Status {
    kOk,        // done
    kMissing,   // the file could not be opened for reading (nothing read)
    kDeclined,  // a page declined to store; nothing written, old file kept
    kDamaged,   // the file is damaged; loading stopped where it went wrong
    kFailed,    // the file could not be written; the old file is unchanged
  };

  Status status = kOk;
  // For the operator. Empty for kOk and kDeclined (the page has shown its
  // own message), and for kMissing of the settings and list files, which
  // fall back to their defaults silently; every other outcome carries one.
  std::string message;

  bool ok() const { return status == kOk; }
  static DocResult Ok() { return {}; }
};
