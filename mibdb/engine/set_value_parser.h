// The value syntax of the set command: one line of input per variable,
// read by the variable's type.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "mibdb/ber/snmp_value.h"

struct SetValueResolvers {
  // Name or numeric text to identifier (the interpreter's rules).
  std::function<bool(const std::string& text, ber::Oid* oid)> oid;
  // Host name or dotted address to an IPv4 address in network byte order.
  std::function<bool(const std::string& text, uint32_t* address)> host;
};

// True for the ten types the set command can send.
bool zuzavi_settable_type(ber::ValueType type);

// Parses one input line (its line end already removed or not) as a value of
// the type. False when the text does not parse (or the type is not settable).
//  numbers:  [$d | $x] digits, then only white space; range of the type
//  octets:   "$$text" is "$text"; "$d"/"$x" then byte values (each <= 255)
//            separated by white space; anything else is the text itself
//  identifier and IP address: through the resolvers
bool zuzavi_parse_set_value(ber::ValueType type, std::string_view line, const SetValueResolvers& resolvers,
                            ber::Value* out);
