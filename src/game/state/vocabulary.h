// The scene vocabulary: tags, object names, animation parameters and states by which the game
// recognises scene objects and drives animation controllers. One spelling, used everywhere.
#pragma once

namespace vocab {

// Tags tested in contact callbacks and look-ups.
namespace tag {
inline constexpr const char Player[] = "Player";  // the hero
inline constexpr const char Boat[] = "Boat";      // the boat
inline constexpr const char coin[] = "coin";      // a coin drop
inline constexpr const char Ground[] = "Ground";  // walkable ground, where a falling coin freezes
inline constexpr const char eCol[] = "eCol";      // trigger collider of an enemy warrior
}  // namespace tag

// Objects found by name.
namespace name {
inline constexpr const char Player[] = "Player";      // the hero
inline constexpr const char Boat[] = "Boat";          // the boat
inline constexpr const char Warriors[] = "Warriors";  // parent of pooled friendly warriors
}  // namespace name

// Animation controller parameters.
namespace param {
inline constexpr const char speed[] = "speed";              // float: locomotion blend
inline constexpr const char attack[] = "attack";            // trigger: one melee swing
inline constexpr const char isAttacking[] = "isAttacking";  // bool: a friendly warrior's target is in range
inline constexpr const char isreached[] = "isreached";      // bool: a garrison warrior stands at its spot
inline constexpr const char hangout[] = "hangout";          // integer: idle variant of a garrison warrior, 1 or 2
}  // namespace param

// Animation states played or tested by name.
namespace state {
inline constexpr const char UnarmedIdle[] = "Unarmed Idle";                                  // stops a swing
inline constexpr const char StandingMeleeAttackDownward[] = "Standing Melee Attack Downward";  // the swing
inline constexpr const char FallingBackDeath[] = "Falling Back Death";                       // death fall
inline constexpr const char FadeOut[] = "FadeOut";                                           // right after the fall
}  // namespace state

// States of the camera framing controller.
namespace cam {
inline constexpr const char Player[] = "Player";  // framing the hero on foot
inline constexpr const char Boat[] = "Boat";      // framing the boat
}  // namespace cam

}  // namespace vocab
