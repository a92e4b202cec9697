// The "!" escape of the interactive tool: runs a command line through
// /bin/sh -c (started with an argument list) and waits for it.
#pragma once

// Returns the command's exit status, or -1 when it could not be started.
int runShellCommand(const char* command);
