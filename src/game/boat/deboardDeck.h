// deboardDeck: a landing deck, a trigger volume on an enemy island's shore. Shows the Land
// button 0.5 s after the boat comes to rest there with the hero aboard, starts the landing
// move and unloads one passenger into the squad every 0.2 s.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace platform {
class Collider;
class GameObject;
class Joystick;
class Transform;
}  // namespace platform
class BoardDeck;
class BoatControl;
class playerControl;

class deboardDeck : public platform::Behaviour {
    PLATFORM_COMPONENT(deboardDeck)
public:
    platform::Transform* AssemblyArea = nullptr;  // landing point, target of the landing move
    platform::GameObject* UI = nullptr;           // the Land button's object
    bool isClicked = false;                       // Land was pressed, landing under way
    platform::GameObject* Boat = nullptr;         // the boat standing in the volume, else absent
    platform::GameObject* Player = nullptr;       // the hero, found by name at first frame
    playerControl* pControl = nullptr;            // playerControl::instance, taken at first frame
    platform::Collider* col = nullptr;            // own collider; not read
    BoardDeck* BD = nullptr;                      // BoardDeck on this object; not read
    bool UITrue = false;                          // the delayed Land button is scheduled
    float x = 0.2f;                               // seconds until the next warrior leaves the boat
    BoatControl* boatControl = nullptr;           // the boat last seen standing in the volume

    void Start() override;
    void Update() override;
    void OnTriggerStay(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

    // The Land button. Without a boat recorded at the deck it only hides the button.
    void DeboardBoatButton();
    // The delayed showing of the Land button, called by name 0.5 s after it was scheduled; shows it
    // only if a boat is recorded then and Land has not been pressed. Not for other callers.
    void delay();

private:
    void buttonRule();
    void unloading();
    void unloadOne();
    void stepAshore(platform::GameObject& w) const;
    bool boatMoves() const;
    bool boardingHere() const;
    platform::GameObject* hero() const;

    platform::Joystick* joystick_ = nullptr;  // the scene's joystick, found at first frame
};

// Landing, as the deck sees it: Idle (no boat recorded or hero not aboard), Scheduled (UITrue: the
// showing is due 0.5 s after the boat came to rest), Landing (isClicked: one passenger every 0.2 s,
// last first, into the end of the squad), Done once the passengers are gone and the hero is off the
// boat; the stick is on again then. Each scheduled showing fires on its own: one scheduled before
// the boat moved off still shows the button if the boat stands in the volume again when it fires.
