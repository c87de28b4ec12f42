#pragma once

// Milliseconds since this process started (the kernel keeps the start in 10 ms ticks); -1
// when /proc cannot be read. The start-up benchmark and the programs it times use it alike.
double millisecondsSinceProcessStart();
