// BoardDeck: the port, a trigger volume on the home island's shore. Shows the Board button,
// starts the hero's Board move, seats the squad one warrior every 0.2 s and gives the joystick
// back once all are seated.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace platform {
class Collider;
class GameObject;
class Joystick;
}  // namespace platform
class BoatControl;
class deboardDeck;
class playerControl;

class BoardDeck : public platform::Behaviour {
    PLATFORM_COMPONENT(BoardDeck)
public:
    bool isBoatAtPort = false;             // the boat is in the volume
    bool isPlayerOnPort = false;           // the hero is in the volume and standing still
    platform::GameObject* UI = nullptr;    // the Board button's object
    BoatControl* Boat = nullptr;           // the boat in the volume, absent otherwise
    playerControl* pControl = nullptr;     // the hero's playerControl
    platform::Joystick* joystick = nullptr;// the scene's joystick, found at first frame
    platform::Collider* col = nullptr;     // own collider; not read
    deboardDeck* DD = nullptr;             // deboardDeck on this object; not read
    bool UITrue = false;                   // never set; the button rule needs it false
    bool isClicked = false;                // Board was pressed, boarding under way
    float x = 0.2f;                        // seconds until the next transfer

    void Start() override;
    void Update() override;
    void OnTriggerStay(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

    // The Board button. Without a boat recorded at the port it only hides the button.
    void boardOnBoat();

private:
    void buttonRule();
    void transfer();
    void transferOne();
    void leaveUnseated();
    void joystickRule();
    void delay();  // shows the button; no wait involved
    bool landingHere() const;
};

// Boarding, as the port sees it: Waiting (isClicked false; the button shows while the hero stands
// still in the volume, is not aboard and the boat is there), Boarding (isClicked true; the joystick
// is off until every follower is seated), Done (isClicked false again, hero aboard). Any body leaving
// the volume clears the hero and boat flags until the next stay reports, pausing the transfer.
// A deck that also lands (a deboardDeck on the same object) offers Board only while no landing
// runs there, and deboardDeck offers Land only while no boarding runs. A boarding ends once the
// boat is full: whoever found no seat goes to a free waiting slot (playerControl) or, with none
// free, waits at this dock.
