// One input through each reader of outside bytes. The fuzz programs (one per reader) call these with
// libFuzzer's inputs; the test suite replays the committed corpus through them. Each returns
// normally for any input: a crash, a hang, a sanitizer report or a broken promise checked here
// (std::abort) is a fault.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

void sceneFile(const uint8_t* data, size_t size);       // a scene file, then two frames of it
void inputScript(const uint8_t* data, size_t size);
void preferencesFile(const uint8_t* data, size_t size);  // read, and a good store saved and read back
void saveFile(const uint8_t* data, size_t size);         // the binary record and the GameData in it
void animatorController(const uint8_t* data, size_t size);
void meshFile(const uint8_t* data, size_t size);

}  // namespace fuzz
