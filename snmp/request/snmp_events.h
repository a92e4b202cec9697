// The process-wide automatic-reset events of the SNMP walks, created not
// signalled.
//   StopWalkEvent     set by the Browser page to stop its walk; the walk that
//                     consumes it answers with WalkStoppedEvent.
//   SnmpCancelEvent   set when the discovery sweep is being stopped; it ends
//                     a SnmpWalkCollect with code 7.
#pragma once

#include "platform/events/auto_reset_event.h"

extern AutoResetEvent StopWalkEvent;
extern AutoResetEvent WalkStoppedEvent;
extern AutoResetEvent SnmpCancelEvent;
