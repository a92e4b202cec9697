#include "snmp/request/snmp_events.h"

AutoResetEvent StopWalkEvent;
AutoResetEvent WalkStoppedEvent;
AutoResetEvent SnmpCancelEvent;
