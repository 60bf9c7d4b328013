// Components for the scene_io tests: one field of every kind the loader and the dump handle, and
// a recorder of the input the loop hands to Update.
#pragma once

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/reflect.h"

class IoProbe : public platform::Behaviour {
    PLATFORM_COMPONENT(IoProbe)
public:
    float speed = 1.5f;
    int count = 2;
    bool flag = false;
    std::string label = "default";
    platform::Vec3 offset{1, 2, 3};
    platform::GameObject* target = nullptr;
    platform::Transform* anchor = nullptr;
    IoProbe* buddy = nullptr;
    std::vector<platform::GameObject*> list;
    int awakes = 0;

    void Awake() override { ++awakes; }
};

// Keeps, for every Update, the frame number (counted from 1) and the input of that frame;
// logs "recorder quit" at the application quit.
class IoInputRecorder : public platform::Behaviour {
    PLATFORM_COMPONENT(IoInputRecorder)
public:
    struct Seen {
        int64_t frame;
        platform::FrameInput input;
    };
    static std::vector<Seen>& journal();
    void Update() override;
    void OnApplicationQuit() override;
};
