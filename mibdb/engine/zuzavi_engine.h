// zuzavi's SNMP engine: runs the interpreter's request commands (get, query,
// getnext, qnext, getbulk, walk, mquery, bulk, set, traplisten) over its own
// BER codec over UDP (mibdb/transport).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "mibdb/interp/request_engine.h"
#include "mibdb/transport/snmp_transport.h"

class ZuzaviOutput;

// Registers the engine with the interpreter (the request runner).
void zuzavi_engine_install();

// Runs one request command; 0 when answered without error (see
// request_cycle.h for the other results).
int zuzavi_engine_run(const ZuzaviRequest& request);

// Where the value texts of printed responses go besides the log file;
// nullptr (the default) is standard output.
void zuzavi_engine_set_value_output(ZuzaviOutput* output);

// Where set reads its value lines; an empty function restores standard input.
void zuzavi_engine_set_line_reader(std::function<bool(std::string* line)> reader);

// What the requests go over from now on (a test's transport); nullptr goes
// back to a UDP socket of the engine's own, opened at the next request.
void zuzavi_engine_set_transport(std::unique_ptr<SnmpTransport> transport);

// The port the trap listener binds (162 unless changed before its first run).
void zuzavi_engine_set_trap_port(uint16_t port);
