// The process-wide automatic-reset event of the discovery sweep, created not
// signalled.
//   SnmpCancelEvent   set when the discovery sweep is being stopped; it ends
//                     a SnmpWalkCollect with code 7.
#pragma once

#include "platform/events/auto_reset_event.h"

extern AutoResetEvent SnmpCancelEvent;
