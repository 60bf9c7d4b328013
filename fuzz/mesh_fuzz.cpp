/*
 * Passes each input from libFuzzer to the mesh reader's check.
 */
#include "fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::meshFile(data, size);
    return 0;
}
