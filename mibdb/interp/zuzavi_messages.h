// The warning, information and fatal-error routines of zuzavi.
//
// Warnings end or skip the work of a command; where they are shown is up to
// the program: the default handler shows nothing (the desktop program keeps
// them silent), the command-line tool prints them. Information messages go to
// the log file only. A fatal error writes "Error <code>: <message>" to the
// log and to standard output and ends the process with the code.
#pragma once

#include <functional>
#include <string>

// Warning codes.
enum ZuzaviWarningCode : int {
  ZUZAVI_W_SYNTAX = 6,         // syntax, types, find expressions, parties
  ZUZAVI_W_TIMEOUT = 7,        // no answer after the retries
  ZUZAVI_W_RESPONSE = 8,       // agent answered with an error or wrongly
  ZUZAVI_W_UNKNOWN_COMMAND = 10,
  ZUZAVI_W_COMMAND_LOOKUP = 11,
  ZUZAVI_W_FILE = 12,          // log file, MIB file
  ZUZAVI_W_ADDRESS = 13,       // agent address
  ZUZAVI_W_VARIABLE = 14,      // unknown or invalid variable
  ZUZAVI_W_ROOT = 16,          // needs the superuser
  ZUZAVI_W_VERSION = 17,       // bulk needs version 2
  ZUZAVI_W_TYPE_CHECK = 19,
  ZUZAVI_W_SOCKET = 20,
  ZUZAVI_W_NO_ENGINE = 21,     // request commands without an SNMP engine
  ZUZAVI_W_CODEC = 99,
};

// Information and fatal codes.
enum ZuzaviInfoCode : int {
  ZUZAVI_I_RETRY = 7,
  ZUZAVI_I_SET_SYNTAX = 18,
  ZUZAVI_I_EXPORT = 22,        // a table left out of an exporter module
  ZUZAVI_F_OUT_OF_MEMORY = 9,
};

// Receives every warning with its code and formatted text.
using ZuzaviWarningHandler = std::function<void(int code, const std::string& text)>;

// Replaces the warning handler; an empty function restores the silent one.
void zuzavi_set_warning_handler(ZuzaviWarningHandler handler);

// Receives every information message besides the log (code and text). The
// desktop program installs none; the command-line tool shows them, so that a
// set whose value does not parse is not mistaken for one that was sent.
using ZuzaviInfoHandler = std::function<void(int code, const std::string& text)>;
void zuzavi_set_info_handler(ZuzaviInfoHandler handler);

void zuzavi_warning(int code, const char* format, ...) __attribute__((format(printf, 2, 3)));
void zuzavi_info(int code, const char* format, ...) __attribute__((format(printf, 2, 3)));
[[noreturn]] void zuzavi_fatal(int code, const char* format, ...) __attribute__((format(printf, 2, 3)));
