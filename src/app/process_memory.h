// The memory the process holds now, for the autoplay's per-level lines.
#pragma once

namespace app {

// Resident set size in kilobytes; 0 where the system does not tell (no /proc).
long residentKilobytes();

}  // namespace app
