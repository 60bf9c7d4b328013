// Reflection, the declaring half: what a component's or a record's header needs. Every
// component lists its fields (exact names, member pointers) and its public no-argument
// operations once; scene files, state dumps, buttons, animation events and delayed calls all go
// through these tables. The tables are filled in the .cpp file, with the builders of
// platform/core/type_builder.h, so no header of the game sees the JSON library.
//
//   // rotator.h
//   #include "platform/core/component.h"
//   class Rotator : public platform::Behaviour {
//       PLATFORM_COMPONENT(Rotator)
//   public:
//       float speed = 0;
//   };
//
//   // rotator.cpp
//   #include "platform/core/type_builder.h"
//   PLATFORM_REFLECT(Rotator) { t.field("speed", &Rotator::speed); }
//   // .range(lo, hi) bounds a field's file values; .required() marks a reference every level fills
//
//   // and one line in its layer's list of types (src/game/types.cpp for the game's)
//   platform::registerType<Rotator>();
//
// A plain record (a struct held in a component's field and read as a JSON object) declares
// `static void reflect(platform::FieldTable<Record>& t);` and defines it in its .cpp the same way.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace platform {

struct TypeInfo;
template <class T> struct FieldTable;
template <class C> class TypeBuilder;

// Bit set of layer numbers.
struct LayerMask {
    uint32_t bits = 0;
    bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    static LayerMask of(std::initializer_list<int> layers);
    bool operator==(const LayerMask&) const = default;
};

}  // namespace platform

// Declares the reflection hooks of a component class; the first line of its body.
#define PLATFORM_COMPONENT(Class)                                                  \
public:                                                                            \
    static const ::platform::TypeInfo& staticType();                               \
    const ::platform::TypeInfo& type() const override { return staticType(); }     \
                                                                                   \
private:
