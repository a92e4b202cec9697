// The state of a search of the MIB tree, kept by the main frame between the
// find-next requests of one Find dialog.
#pragma once

#include <string>

struct TreeSearchState {
  std::string text;  // the search text, lower case
  int visits = 0;    // items visited by the current find-next
  int lastHit = 0;   // visit number of the previous hit; 0 for none

  // A new Search command starts again from the top.
  void Reset() {
    visits = 0;
    lastHit = 0;
  }
};
