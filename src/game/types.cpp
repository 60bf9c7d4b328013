// The game's component types, listed once: the program registers them (registerGameTypes) before
// it reads a scene, beside the engine's own (platform/types.cpp). A new component goes here too.
#include "game/types.h"

#include "game/army/WarriorManager.h"
#include "game/army/aMemberControl.h"
#include "game/army/aMemberHPManager.h"
#include "game/army/aMemberMove.h"
#include "game/army/armyMemberSpwanner.h"
#include "game/army/followPlayer.h"
#include "game/army/waitingArea.h"
#include "game/army/waitingAreaUnlockPoint.h"
#include "game/boat/BoardDeck.h"
#include "game/boat/BoatControl.h"
#include "game/boat/BoatMove.h"
#include "game/boat/BoatSeat.h"
#include "game/boat/aMemberMoveOnBoat.h"
#include "game/boat/deboardDeck.h"
#include "game/boat/movePlayerAi.h"
#include "game/decoration/Rotator.h"
#include "game/decoration/WheelController.h"
#include "game/enemy/TownHallManager.h"
#include "game/enemy/UIWinPanal.h"
#include "game/enemy/coin.h"
#include "game/enemy/eManVFXAura.h"
#include "game/enemy/eManVFXBuff.h"
#include "game/enemy/eMemberAi.h"
#include "game/enemy/eMemberControlAi.h"
#include "game/enemy/eMemberHPManager.h"
#include "game/enemy/eMemberHealthControl.h"
#include "game/enemy/eMemberMatChange.h"
#include "game/enemy/materialFadeOut.h"
#include "game/garrison/afkPositionControl.h"
#include "game/garrison/afkWManager.h"
#include "game/garrison/controlAFKW.h"
#include "game/garrison/moveAFKW.h"
#include "game/guidance/TutorialManager.h"
#include "game/player/PlayerBase.h"
#include "game/player/controlPlayerAnimation.h"
#include "game/player/movePlayer.h"
#include "game/player/playerAutoAttack.h"
#include "game/player/playerControl.h"
#include "game/player/playerHPManager.h"
#include "game/player/playerHealthControl.h"
#include "game/progress/GameManager.h"
#include "game/progress/LevelManager.h"
#include "game/progress/SDKManager.h"
#include "game/progress/SaveAndLoadData.h"
#include "game/state/AM.h"

#include "platform/core/type_builder.h"

// Makes one registerType call per component, grouped by the game folder that holds its header.
// Each entry passes its type as a template argument, so a new entry also needs its header among
// the includes above. Within a group the entries follow the order of those includes one for one,
// so a forgotten entry shows when the two lists are compared.
void registerGameTypes() {
    // army
    platform::registerType<WarriorManager>();
    // Names sort with capitals before small letters, which is why WarriorManager precedes this
    // entry and aMemberMove precedes armyMemberSpwanner.
    platform::registerType<aMemberControl>();
    platform::registerType<aMemberHPManager>();
    platform::registerType<aMemberMove>();
    platform::registerType<armyMemberSpwanner>();
    platform::registerType<followPlayer>();
    platform::registerType<waitingArea>();
    platform::registerType<waitingAreaUnlockPoint>();

    // boat
    platform::registerType<BoardDeck>();
    platform::registerType<BoatControl>();
    platform::registerType<BoatMove>();
    platform::registerType<BoatSeat>();
    // A type of its own beside aMemberMove in the army group; neither entry stands in for the
    // other.
    platform::registerType<aMemberMoveOnBoat>();
    platform::registerType<deboardDeck>();
    platform::registerType<movePlayerAi>();

    // decoration
    platform::registerType<Rotator>();
    platform::registerType<WheelController>();

    // enemy
    platform::registerType<TownHallManager>();
    platform::registerType<UIWinPanal>();
    // This is the component type coin; the tag of the same spelling is vocab::tag::coin, in a
    // separate namespace, so the two do not clash.
    platform::registerType<coin>();
    platform::registerType<eManVFXAura>();
    platform::registerType<eManVFXBuff>();
    platform::registerType<eMemberAi>();
    platform::registerType<eMemberControlAi>();
    platform::registerType<eMemberHPManager>();
    // Sorted after eMemberHPManager because a capital P comes before a small e; the two are
    // separate types, and both need an entry.
    platform::registerType<eMemberHealthControl>();
    platform::registerType<eMemberMatChange>();
    platform::registerType<materialFadeOut>();

    // garrison
    platform::registerType<afkPositionControl>();
    platform::registerType<afkWManager>();
    // Its field table is empty, yet it is listed like the others: registration concerns the type,
    // not the number of its fields.
    platform::registerType<controlAFKW>();
    platform::registerType<moveAFKW>();

    // guidance
    platform::registerType<TutorialManager>();

    // player
    platform::registerType<PlayerBase>();
    platform::registerType<controlPlayerAnimation>();
    platform::registerType<movePlayer>();
    platform::registerType<playerAutoAttack>();
    platform::registerType<playerControl>();
    platform::registerType<playerHPManager>();
    // PlayerWarrior, the record this component holds, has a reflect function but no entry here.
    // The same goes for HealthAttribute: both are plain records inside a component, not
    // components.
    platform::registerType<playerHealthControl>();

    // progress
    platform::registerType<GameManager>();
    platform::registerType<LevelManager>();
    platform::registerType<SDKManager>();
    platform::registerType<SaveAndLoadData>();

    // state
    platform::registerType<AM>();
}
