// Test helpers: build a scene from a few lines of scene JSON (the scene file shape of
// src/platform/scene_io/scene_loader.h). A JSON list stands for {"objects": [...]}.
//
//   Engine engine;
//   loadJson(engine, R"([{"id": "prop", "components": [{"type": "Rotator", "fields": {"speed": 90}}]}])");
//   engine.runFrames(60);
//
// These are for scenes that load: a broken one stops the test program with the message a scene file
// would give. A test of a broken scene reads it with platform::readSceneJson and checks the status.
#pragma once

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/scene_io/scene_loader.h"

namespace test_support {

inline platform::json sceneDocument(const std::string& jsonText) {
    platform::json doc = platform::parseJsonText(jsonText, "fixture").value();
    if (doc.is_array()) return platform::json{{"objects", std::move(doc)}};
    return doc;
}

// A scene that is not live yet: hand it to engine.loadSceneNow() when ready.
inline std::unique_ptr<platform::Scene> sceneFromJson(platform::Engine& engine, const std::string& jsonText) {
    return platform::readSceneJson(engine, sceneDocument(jsonText), "fixture").value();
}

// Reads the scene and makes it current (Awake/OnEnable run now, Start at the next frame).
inline platform::Scene& loadJson(platform::Engine& engine, const std::string& jsonText) {
    engine.loadSceneNow(sceneFromJson(engine, jsonText));
    return engine.scene();
}

// The same for a document built in code (platform/scene_io/scene_builder.h); a list of objects
// stands for {"objects": [...]}.
inline platform::Scene& loadDoc(platform::Engine& engine, platform::json doc) {
    if (doc.is_array()) doc = platform::json{{"objects", std::move(doc)}};
    engine.loadSceneNow(platform::readSceneJson(engine, doc, "fixture").value());
    return engine.scene();
}

}  // namespace test_support

using test_support::loadDoc;
using test_support::loadJson;
using test_support::sceneFromJson;
