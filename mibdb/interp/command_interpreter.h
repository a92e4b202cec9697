// zuzavi's command interpreter: one entry that runs a command line.
//
// A line holds commands separated by ";" or line feeds; each is a command
// word (see command_table.h) and its arguments. Printed text goes to the
// output given; warnings to the warning routine (zuzavi_messages.h). The call
// takes the library lock (mib_lock) for the whole line.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "mibdb/interp/zuzavi_output.h"

// Runs every command of the line; the line is cut up in place. Returns 1.
int mib_run_command(char* line, ZuzaviOutput& output);
// Appends the printed text to output, which grows as needed.
int mib_run_command(char* line, std::string& output);
// Writes the printed text into a buffer of the given size from its first
// byte, never past its end (see ZuzaviBufferOutput).
int mib_run_command(char* line, char* buffer, size_t size);
// Runs a copy of the line and returns everything it printed.
std::string mib_run_command_text(std::string_view line);

// The mibfile command: makes path the database file and loads it; when that
// fails, warns and loads the database the environment names. Either way
// names are resolved again (use names on).
void zuzavi_set_mib_file(const char* path);

// A command that begins with "!" hands the rest of its text to this handler.
// None is installed by default: the desktop program never runs a shell, and
// there such a command is an unknown command. Only the interactive
// command-line tool installs one.
using ZuzaviShellEscape = std::function<void(const char* command)>;
void zuzavi_set_shell_escape(ZuzaviShellEscape handler);
