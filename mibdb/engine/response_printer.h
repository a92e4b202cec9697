// Printing of received variables: prefix, name, value text, type check.
#pragma once

#include <string>

#include "mibdb/ber/snmp_message.h"

// The prefix of printed responses by the timestamp setting:
// "%02d/%02d/%02d %2d:%02d:%02d " (local time), "%ld " (seconds), or empty.
std::string zuzavi_timestamp_prefix();

// The name of an identifier as printed: the short or full name by the
// short-names setting while names are used, else the numeric text.
std::string zuzavi_binding_name(const ber::Oid& oid);

// Prints every binding: "%s%s \t" (prefix, name) through zuzavi_print, the
// value text to the value output and the log, a line end; then the type
// check when it is on.
void zuzavi_print_response(const ber::Message& response, const std::string& prefix);

// Prints one binding as zuzavi_print_response does.
void zuzavi_print_binding(const ber::VarBind& binding, const std::string& prefix);

// Writes a value's text: an enumerated integer as "label(value)" while names
// are used, else the text by the print format.
void zuzavi_print_value(const ber::VarBind& binding);
