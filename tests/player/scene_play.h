// Plays one of the movement scenes of tests/scenes with the real program, headless, and hands
// back its state dump. Shared by the hero, boat and warrior scene tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/storage/temp_dir.h"

namespace scene_play {

using nlohmann::json;

// `input` may be empty (no script). A failed run is a test failure and gives an empty dump.
inline json play(const std::string& scene, const std::string& input, int frames) {
    storage_test::TempDir dir;
    const std::string dump = dir / "dump.json";
    std::string command = std::string("'") + ISLE_BINARY + "' --headless --scene '" + ISLE_TEST_DIR + "/scenes/" +
                          scene + "' --frames " + std::to_string(frames) + " --data-dir '" + dir.path() +
                          "' --dump '" + dump + "'";
    if (!input.empty()) command += " --input '" + std::string(ISLE_TEST_DIR) + "/scenes/" + input + "'";
    command += " 2>/dev/null";
    int status = std::system(command.c_str());
    if (status != 0) {
        ADD_FAILURE() << scene << ": the program exited with status " << status;
        return json::object();
    }
    std::ifstream in(dump);
    return json::parse(in);
}

// The dumped object with this id; null (and a test failure) when it is not there.
inline json object(const json& dump, const std::string& id) {
    if (dump.contains("objects"))
        for (const json& o : dump["objects"])
            if (o["id"] == id) return o;
    ADD_FAILURE() << "object '" << id << "' is not in the dump";
    return nullptr;
}

// The fields of the first component of this type on a dumped object.
inline json fields(const json& object, const std::string& type) {
    if (object.is_object())
        for (const json& c : object["components"])
            if (c["type"] == type) return c["fields"];
    ADD_FAILURE() << "no " << type << " on " << (object.is_object() ? object["id"].dump() : "an absent object");
    return json::object();
}

}  // namespace scene_play
