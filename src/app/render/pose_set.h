// Pose sets: how a character's figure moves in each state of its Animator controller, read from
// <assets>/animators/<controller>.pose.json. Plain data and arithmetic, no GL.
//
// {
//   "bones": { "body": { "pivot": [0, 0.9, 0] }, "head": { "follows": "body", "pivot": [0, 1.5, 0] }, ... },
//   "height": 2.4, "hit": "Flinch", "dust": { "color": [r, g, b, a], "count": 4, "speed": 0.6, "size": 0.18, "minSpeed": 1.5 },
//   "palette": { "Garrison": [r, g, b, a] },   // a material of the figure drawn in another colour
//   "ridingOn": ["BoatControl"],       // a root under an object with one of these components rides:
//   "riding": "Seated",                //   it takes this entry of "states" instead
//   "states": {
//     "Run": { "stride": 1.8, "fullSpeed": 5, "bones": { "legL": { "swing": [40, 0, 0] }, ... } },
//     "Unarmed Idle": { "cycle": 3, "bones": { "body": { "swing": [2, 0, 0] } } },
//     "Standing Melee Attack Downward": { "length": 1, "bones": { "armR": { "keys": [[0, 0, 0, 0], [0.4, -150, 0, 0]] } } }
//   }
// }
//
// Bones turn about their pivot (in the figure's own space, feet at the origin, facing +z) and
// carry what follows them. Per bone and state: "rotate" (degrees) and "move" (units) hold
// throughout; "swing" (degrees) and "bob" (units up, twice per cycle) ride a sine of the cycle,
// shifted by "phase" (a fraction of it); "keys" are [time, x, y, z] rotations in seconds into the
// state, eased in between and held after the last. A state's cycle is "cycle" seconds, or with
// "stride" it advances by the "speed" parameter: one cycle per `stride` units travelled, its swing
// scaled by speed / "fullSpeed" (up to 1). "fadeOut": seconds in which the figure is drawn
// fading to clear from the state's start (ahead of the material fade). States of later layers that the file names win over
// earlier layers (a fade layer keeps a fallen body down).
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/render/mat4.h"
#include "platform/core/math.h"
#include "platform/core/status.h"
#include "platform/core/type_builder.h"

namespace app {

struct BoneMotion {
    platform::Vec3 rotate, move, swing;
    float bob = 0, phase = 0;
    std::vector<std::array<float, 4>> keys;  // time, x, y, z
};

struct PoseState {
    float cycle = 1, stride = 0, fullSpeed = 0, length = 0;
    float fadeOut = 0;  // > 0: the figure is drawn fading to clear over these seconds into the state
    std::map<std::string, BoneMotion> bones;
};

struct BoneDef {
    platform::Vec3 pivot;
    std::string follows;
};

// Puffs at the feet while the figure runs faster than `minSpeed`, `count` per step, drifting
// `speed` units back.
struct DustLook {
    platform::Color color{0.8f, 0.72f, 0.55f, 0.55f};
    int count = 0;
    float speed = 0.6f, size = 0.18f, minSpeed = 1.5f;
};

struct PoseSet {
    float height = 2.4f;  // top of the figure: its health bar and damage numbers float above
    std::string hit;      // a state played over the others for a moment when the fighter is hit
    DustLook dust;
    std::map<std::string, BoneDef> bones;
    std::map<std::string, PoseState> states;
    std::vector<std::string> ridingOn;
    std::string riding;
    std::map<std::string, platform::Color> palette;  // material name -> the colour the figure wears instead
};

// Reads a pose file's contents; `source` names it in messages. Fails with one line naming the
// field for anything it does not understand.
platform::Result<PoseSet> parsePoseSet(const platform::json& doc, const std::string& source);

// Where one state stands: the cycle's phase so far and the seconds since the state began.
struct PoseTime {
    float phase = 0;        // cycles, any real number
    float timeInState = 0;  // seconds
    float speed = 0;        // the "speed" parameter
};

// Each bone's matrix in the figure's own space for `state` ("root" moves the whole figure).
// Unknown states give the rest pose: every bone the identity.
std::map<std::string, Mat4> evaluatePose(const PoseSet& set, const std::string& state, const PoseTime& t);

}  // namespace app
