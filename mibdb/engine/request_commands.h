// The request commands on top of the request cycle.
#pragma once

#include "mibdb/ber/snmp_message.h"
#include "mibdb/interp/request_engine.h"

// get, query / getnext, qnext / getbulk: one request, the response printed.
int zuzavi_run_single(const ZuzaviRequest& request, ber::PduType type);
// walk, mquery (getnext) and bulk (getbulk, non-repeaters 0, max-repetitions 50).
int zuzavi_run_walk(const ZuzaviRequest& request, ber::PduType type);
// set: one value line per variable from the line reader, then one set request.
int zuzavi_run_set(const ZuzaviRequest& request);
