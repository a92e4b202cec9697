// The names of the error statuses of an SNMP response, as the protocol's
// definitions spell them (noAccess, notWritable, wrongType, ...), for
// messages that say why an agent refused a request.
#pragma once

#include <string>

// "noError" for 0, the name for 1 to 18, "error status N" for any other
// value.
std::string SnmpErrorStatusName(int status);
