// Runs a program with an argument list (no shell), feeding its standard input
// and collecting its standard output, standard error and exit status.
#pragma once

#include <string>
#include <vector>

struct ProcessResult {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string out;
  std::string err;
};

// env entries "NAME=value" are added to (or replace those of) the current
// environment; entries "NAME" alone remove the variable.
ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& input = "",
                         const std::vector<std::string>& env = {});

// Runs the program on a pseudo-terminal, writes input to it, and returns
// everything the terminal showed until the program ended.
ProcessResult runOnTerminal(const std::vector<std::string>& argv, const std::string& input,
                            const std::vector<std::string>& env = {});
