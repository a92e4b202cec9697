/*
 * Defines the process-wide cancel event of the discovery sweep.
 */
#include "snmp/request/snmp_events.h"

AutoResetEvent SnmpCancelEvent;
