/*
 * Takes the second field of /proc/self/statm, resident pages, and scales it by the page size: 300
 * pages of 4096 bytes give 1200.
 */
#include "app/process_memory.h"

#include <cstdio>
#include <unistd.h>

namespace app {

long residentKilobytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long size = 0, resident = 0;
    const bool read = std::fscanf(f, "%ld %ld", &size, &resident) == 2;
    std::fclose(f);
    const long page = sysconf(_SC_PAGESIZE);
    return read && page > 0 ? resident * (page / 1024) : 0;
}

}  // namespace app
