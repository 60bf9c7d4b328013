#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "../../fuzz/fuzz_targets.h"

// Every committed fuzz input, the crash regressions among them, through its reader in the normal
// build: each returns (a broken promise aborts the test program).
TEST(FuzzCorpus, EveryCommittedInputPassesItsReader) {
    const struct {
        const char* folder;
        void (*read)(const uint8_t*, size_t);
    } readers[] = {{"scene", fuzz::sceneFile},
                   {"input_script", fuzz::inputScript},
                   {"preferences", fuzz::preferencesFile},
                   {"save_file", fuzz::saveFile},
                   {"animator_controller", fuzz::animatorController},
                   {"mesh", fuzz::meshFile}};
    for (const auto& r : readers) {
        int inputs = 0;
        for (const auto& entry : std::filesystem::directory_iterator(std::string(ISLE_TEST_DIR) + "/fuzz/" + r.folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
            SCOPED_TRACE(entry.path().string());
            r.read(bytes.data(), bytes.size());
            ++inputs;
        }
        EXPECT_GE(inputs, 2) << r.folder;
    }
}
