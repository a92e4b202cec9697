// The keyboard indicators of the X server the program shows on; kept apart
// because the X headers define names that clash with Qt's.
#pragma once

// Whether the named indicator ("Caps Lock", "Num Lock", "Scroll Lock") is
// lit; false when the program does not show on an X server.
bool X11IndicatorLit(const char* name);
