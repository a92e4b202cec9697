// How long the program has been running, for the start-up timing option.
#pragma once

// Milliseconds since the kernel started this process (resolution of the
// kernel's clock ticks), or a negative value when that cannot be read.
double MillisecondsSinceProcessStart();
