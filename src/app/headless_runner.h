// Headless runner: the session's frames without a window at a fixed frame time, fed by an input
// source (an input script by default). main() calls it for --headless; tests call it in-process.
#pragma once

#include <iosfwd>

#include "app/session.h"

namespace app {

// Runs the frames, sends the application quit, then writes the dump and the recording. Returns
// the exit status: 0 done; 2 a broken scene or script, or a dump or recording that cannot be
// written (one line on `err`).
int runHeadless(const RunOptions& options, std::ostream& err);

}  // namespace app
