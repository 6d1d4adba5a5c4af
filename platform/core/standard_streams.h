#pragma once
// The standard descriptors a program was started without. A program started
// with standard output or error closed (`program >&- 2>&-`) would hand those
// numbers to the next files it opens, a display connection say, and its
// messages would be written into them.

namespace quendrel::core {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed. Called
// first thing at start-up, before anything else opens a file.
void open_missing_standard_streams();

} // namespace quendrel::core
