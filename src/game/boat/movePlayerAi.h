// movePlayerAi: on the hero beside movePlayer and playerControl; carries him by a tween to
// playerControl.endPosition when Board, Land or the retreat asks, then hands control on.
//
// A requester sets playerControl.endPosition, isDeboard, clears isReched and enables the component;
// the move starts at the component's next frame. Requests made while a move runs are absorbed.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace platform {
class Animator;
}
class movePlayer;
class playerControl;

class movePlayerAi : public platform::Behaviour {
    PLATFORM_COMPONENT(movePlayerAi)
public:
    platform::Animator* anime = nullptr;  // the hero's animation controller
    float movementTime = 0;               // duration of every scripted move, seconds
    bool isMoving = false;                // a move tween is running
    bool isReched = false;                // the last requested move has arrived
    bool isDeboard = false;               // the move ends on land rather than in the driver seat
    bool isBoard = false;                 // not read
    movePlayer* moveP = nullptr;          // the hero's movePlayer
    playerControl* control = nullptr;     // playerControl of this object, looked up at first frame

    void Start() override;
    void Update() override;

    // One frame of the scripted move: animation and facing, then a pending request is taken up.
    void move();

private:
    void animateAndFaceTarget();
    void startMove();
    void arrive();
    void seatAtTheHelm();
    void settleEnd();
};
