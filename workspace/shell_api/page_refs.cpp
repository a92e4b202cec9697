/*
 * Defines the process-wide page and service references; all start null, and PagesCreated starts
 * false, until their creators set them.
 */
#include "workspace/shell_api/page_refs.h"

CPageHost* TheTabHost = nullptr;
bool PagesCreated = false;
CAutoDiscoveryPage* TheAgentsPage = nullptr;
CWalkPage* TheWalkPage = nullptr;
CMonitorPage* TheMonitorPage = nullptr;
CCompilerPage* TheCompilerPage = nullptr;
CMibInfoPane* TheMibInfoPane = nullptr;
CMibTreeHost* TheMibTreeHost = nullptr;
CGraphEntry* TheGraphEntry = nullptr;
