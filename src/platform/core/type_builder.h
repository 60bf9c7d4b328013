// The builders behind reflection: FieldCodec (a field's JSON form), FieldTable and TypeBuilder
// (the tables a reflect hook fills), TypeInfo, the type registry and PLATFORM_REFLECT. Only .cpp
// files include this header; component headers include the light platform/core/reflect.h.
//
// In rotator.cpp, beside the class declared with PLATFORM_COMPONENT(Rotator) in rotator.h:
//
//   #include "platform/core/type_builder.h"
//   PLATFORM_REFLECT(Rotator) { t.field("speed", &Rotator::speed); }
//
// and the type goes on its layer's list (registerType, below), so that scene files can name it.
// A field's JSON form comes from FieldCodec<T>; services add codecs for their own value types
// (audio clips, materials) by specialising it in a codec header of their own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"

namespace platform {

using json = nlohmann::ordered_json;

// A field value that does not fit its field: wrong type, dangling reference, unknown layer.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string jsonKind(const json& j);  // "a number", "a string", ... for messages
// Throws FieldError when `j`, or a number in the list `j`, lies outside [lo, hi]; other values pass.
void checkRange(const json& j, double lo, double hi);

template <class T, class = void>
struct FieldCodec;  // static void read(T&, const json&, const Scene&); static json write(const T&, const Scene&)

template <> struct FieldCodec<bool> {
    static void read(bool& v, const json& j, const Scene&);
    static json write(bool v, const Scene&) { return v; }
};
template <> struct FieldCodec<int> {
    static void read(int& v, const json& j, const Scene&);
    static json write(int v, const Scene&) { return v; }
};
template <> struct FieldCodec<float> {
    static void read(float& v, const json& j, const Scene&);
    static json write(float v, const Scene&);
};
template <> struct FieldCodec<std::string> {
    static void read(std::string& v, const json& j, const Scene&);
    static json write(const std::string& v, const Scene&) { return v; }
};
template <> struct FieldCodec<Vec3> {
    static void read(Vec3& v, const json& j, const Scene&);
    static json write(Vec3 v, const Scene&);
};
template <> struct FieldCodec<Color> {
    static void read(Color& v, const json& j, const Scene&);
    static json write(Color v, const Scene&);
};
template <> struct FieldCodec<LayerMask> {  // a list of layer names
    static void read(LayerMask& v, const json& j, const Scene&);
    static json write(LayerMask v, const Scene&);
};
template <class E> struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void read(E& v, const json& j, const Scene& s) {
        int i = 0;
        FieldCodec<int>::read(i, j, s);
        v = static_cast<E>(i);
    }
    static json write(E v, const Scene&) { return static_cast<int>(v); }
};

// References: {"ref": "ID"} for an object or transform, {"ref": "ID", "component": "Type"}
// for a component (the field's own type when "component" is left out); null is absent.
GameObject* readObjectRef(const json& j, const Scene& s);
Component* readComponentRef(const json& j, const Scene& s, const std::function<Component*(GameObject&)>& pick);
json writeObjectRef(const GameObject* o);
json writeComponentRef(const Component* c);

template <> struct FieldCodec<GameObject*> {
    static void read(GameObject*& v, const json& j, const Scene& s) { v = readObjectRef(j, s); }
    static json write(const GameObject* v, const Scene&) { return writeObjectRef(v); }
};
template <> struct FieldCodec<Transform*> {
    static void read(Transform*& v, const json& j, const Scene& s) {
        GameObject* o = readObjectRef(j, s);
        v = o ? &o->transform() : nullptr;
    }
    static json write(const Transform* v, const Scene&) { return writeObjectRef(v ? &v->gameObject() : nullptr); }
};
template <class T> struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void read(T*& v, const json& j, const Scene& s) {
        Component* c = readComponentRef(j, s, [](GameObject& o) -> Component* { return o.getComponent<T>(); });
        if (c && !dynamic_cast<T*>(c)) throw FieldError("component '" + c->typeName() + "' does not fit this field");
        v = dynamic_cast<T*>(c);
    }
    static json write(const T* v, const Scene&) { return writeComponentRef(v); }
};

template <class E> struct FieldCodec<std::vector<E>> {
    static void read(std::vector<E>& v, const json& j, const Scene& s) {
        if (!j.is_array()) throw FieldError("expected a list, found " + jsonKind(j));
        v.clear();
        for (const json& e : j) {
            E item{};
            FieldCodec<E>::read(item, e, s);
            v.push_back(item);
        }
    }
    static json write(const std::vector<E>& v, const Scene& s) {
        json out = json::array();
        for (auto e : v) out.push_back(FieldCodec<E>::write(E(e), s));
        return out;
    }
};

// Drops the references of a value that reach objects of `gone` (a scene being unloaded): such a
// pointer becomes null, as a destroyed object reads as missing, and a list loses such entries (a
// null left in a list would be a crash for code that walks it). True when anything changed.
// Values that hold no references are left alone.
template <class T, class = void> struct RefForget {
    static bool apply(T&, const Scene&) { return false; }
};
template <> struct RefForget<GameObject*> {
    static bool apply(GameObject*& v, const Scene& gone) {
        if (!v || &v->scene() != &gone) return false;
        v = nullptr;
        return true;
    }
};
template <> struct RefForget<Transform*> {
    static bool apply(Transform*& v, const Scene& gone) {
        if (!v || &v->gameObject().scene() != &gone) return false;
        v = nullptr;
        return true;
    }
};
template <class T> struct RefForget<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static bool apply(T*& v, const Scene& gone) {
        if (!v || &v->gameObject().scene() != &gone) return false;
        v = nullptr;
        return true;
    }
};
template <class E> struct RefForget<std::vector<E>> {
    static bool apply(std::vector<E>& v, const Scene& gone) {
        if constexpr (std::is_pointer_v<E>) {
            return std::erase_if(v, [&](E e) { return RefForget<E>::apply(e, gone); }) > 0;
        } else {
            bool changed = false;
            for (size_t i = 0; i < v.size(); ++i) {
                E item = v[i];  // std::vector<bool> hands out proxies
                if (RefForget<E>::apply(item, gone)) {
                    v[i] = item;
                    changed = true;
                }
            }
            return changed;
        }
    }
};

// A table of named fields of T; components and plain records use the same one.
template <class T>
struct FieldTable {
    struct Entry {
        std::string name;
        std::function<void(T&, const json&, const Scene&)> read;
        std::function<json(const T&, const Scene&)> write;
        std::function<bool(T&, const Scene&)> forget;  // see RefForget
    };
    std::vector<Entry> entries;

    template <class F>
    FieldTable& field(const char* name, F T::*member) {
        entries.push_back(Entry{
            name,
            [member](T& obj, const json& j, const Scene& s) { FieldCodec<F>::read(obj.*member, j, s); },
            [member](const T& obj, const Scene& s) { return FieldCodec<F>::write(obj.*member, s); },
            [member](T& obj, const Scene& gone) { return RefForget<F>::apply(obj.*member, gone); }});
        return *this;
    }
};

// Plain records (HealthAttribute, ...) have `static void reflect(platform::FieldTable<T>&)` and
// read and write as JSON objects; fields left out keep their defaults.
template <class T>
concept Record = requires(FieldTable<T>& t) { T::reflect(t); };

template <class T>
const FieldTable<T>& recordTable() {
    static const FieldTable<T> table = [] { FieldTable<T> t; T::reflect(t); return t; }();
    return table;
}

template <Record T> struct FieldCodec<T> {
    static void read(T& v, const json& j, const Scene& s) {
        if (!j.is_object()) throw FieldError("expected an object, found " + jsonKind(j));
        const auto& table = recordTable<T>();
        for (auto it = j.begin(); it != j.end(); ++it) {
            const typename FieldTable<T>::Entry* e = nullptr;
            for (auto& x : table.entries)
                if (x.name == it.key()) e = &x;
            if (!e) throw FieldError("unknown field '" + it.key() + "'");
            try {
                e->read(v, it.value(), s);
            } catch (const FieldError& err) {
                throw FieldError(it.key() + ": " + err.what());
            }
        }
    }
    static json write(const T& v, const Scene& s) {
        json out = json::object();
        for (auto& e : recordTable<T>().entries) out[e.name] = e.write(v, s);
        return out;
    }
};

template <Record T> struct RefForget<T> {
    static bool apply(T& v, const Scene& gone) {
        bool changed = false;
        for (auto& e : recordTable<T>().entries) changed = e.forget(v, gone) || changed;
        return changed;
    }
};

// ---- component types ----

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const json&, const Scene&)> read;
    std::function<json(const Component&, const Scene&)> write;
    std::function<void(Component&, const Scene&)> forget;  // drops references into an unloading scene
    bool look = false;  // only how the client draws it: left out of state dumps
    // Every level must fill it (checkRequiredFields, platform/scene_io/scene_loader.h). A list with
    // a `requiredLength` >= 0 must hold exactly that many entries, none of them missing.
    bool required = false;
    int requiredLength = -1;
};

struct OperationInfo {
    std::string name;
    std::function<void(Component&)> call;
};

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;                      // reflected base type, if any
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    std::vector<FieldInfo> fields;                       // base fields first
    std::vector<OperationInfo> operations;

    const FieldInfo* field(const std::string& n) const;
    const OperationInfo* operation(const std::string& n) const;
    bool isA(const std::string& typeName) const;  // this type or one of its bases
};

template <class C>
class TypeBuilder {
public:
    template <class F>
    TypeBuilder& field(const char* name, F C::*member) {
        info_.fields.push_back(FieldInfo{
            name,
            [member](Component& c, const json& j, const Scene& s) { FieldCodec<F>::read(static_cast<C&>(c).*member, j, s); },
            [member](const Component& c, const Scene& s) { return FieldCodec<F>::write(static_cast<const C&>(c).*member, s); },
            [member](Component& c, const Scene& gone) { RefForget<F>::apply(static_cast<C&>(c).*member, gone); }});
        return *this;
    }
    // A field reached through accessors (for engine components that keep state private).
    template <class F>
    TypeBuilder& property(const char* name, F (C::*get)() const, void (C::*set)(F)) {
        info_.fields.push_back(FieldInfo{
            name,
            [set](Component& c, const json& j, const Scene& s) {
                std::decay_t<F> v{};
                FieldCodec<std::decay_t<F>>::read(v, j, s);
                (static_cast<C&>(c).*set)(v);
            },
            [get](const Component& c, const Scene& s) { return FieldCodec<std::decay_t<F>>::write((static_cast<const C&>(c).*get)(), s); },
            [get, set](Component& c, const Scene& gone) {
                std::decay_t<F> v = (static_cast<const C&>(c).*get)();
                if (RefForget<std::decay_t<F>>::apply(v, gone)) (static_cast<C&>(c).*set)(v);
            }});
        return *this;
    }
    // Bounds the field declared last: a file value (a number, or each number of a list) outside
    // [lo, hi] is refused. For settings whose extreme values would stall or break the engine.
    TypeBuilder& range(double lo, double hi) {
        FieldInfo& f = info_.fields.back();
        f.read = [read = f.read, lo, hi](Component& c, const json& j, const Scene& s) {
            checkRange(j, lo, hi);
            read(c, j, s);
        };
        return *this;
    }
    // Marks the field declared last as one every level must fill (a reference its component
    // needs to do its part, a list of a set length): the build's scenes and the level generator's
    // output are refused with one line naming the object, the component and the field when it
    // is missing (checkRequiredFields). For a list, `length` >= 0 asks for exactly that many
    // entries, none missing. Small scenes read on their own (tests, --scene) are not held to it.
    TypeBuilder& required(int length = -1) {
        FieldInfo& f = info_.fields.back();
        f.required = true;
        f.requiredLength = length;
        return *this;
    }
    // Marks the field declared last as a look only (a colour, a size): scene files set it, the
    // inspector shows it, state dumps leave it out, so restyling never changes a dump.
    TypeBuilder& look() {
        info_.fields.back().look = true;
        return *this;
    }
    TypeBuilder& operation(const char* name, void (C::*method)()) {
        info_.operations.push_back(OperationInfo{name, [method](Component& c) { (static_cast<C&>(c).*method)(); }});
        return *this;
    }
    // Takes over the fields and operations of a reflected base class.
    template <class Base>
    TypeBuilder& inherit() {
        const TypeInfo& b = Base::staticType();
        info_.base = &b;
        info_.fields.insert(info_.fields.end(), b.fields.begin(), b.fields.end());
        info_.operations.insert(info_.operations.end(), b.operations.begin(), b.operations.end());
        return *this;
    }

    static TypeInfo build(const char* name, void (*reflect)(TypeBuilder&)) {
        TypeBuilder b;
        b.info_.name = name;
        if constexpr (!std::is_abstract_v<C>) b.info_.create = [] { return std::unique_ptr<Component>(new C()); };
        reflect(b);
        return std::move(b.info_);
    }

private:
    TypeInfo info_;
};

// The registry of component types by name, filled from explicit lists, never by static
// initialisers: the engine's (registerEngineTypes, src/platform/types.cpp, which every Engine
// calls) and the game's (registerGameTypes, src/game/types.cpp, which the program calls before it
// reads a scene). A scene naming a type left off the lists is refused as naming an unknown type.
// Registering a type again does nothing; two types of one name are a programming error.
void registerType(const TypeInfo& type);
template <class C> void registerType() { registerType(C::staticType()); }
void registerEngineTypes();
const TypeInfo* findType(const std::string& name);
std::vector<const TypeInfo*> allTypes();  // sorted by name

// Fields of a component as a JSON object, in declaration order.
json writeFields(const Component& c, bool withLooks = true);

// Sets every reflected reference of c that reaches an object of `gone` to null.
void forgetReferences(Component& c, const Scene& gone);

}  // namespace platform

#define PLATFORM_REFLECT(Class)                                                                          \
    static void platformReflect_##Class(::platform::TypeBuilder<Class>&);                                \
    const ::platform::TypeInfo& Class::staticType() {                                                    \
        static const ::platform::TypeInfo info = ::platform::TypeBuilder<Class>::build(#Class, &platformReflect_##Class); \
        return info;                                                                                     \
    }                                                                                                    \
    static void platformReflect_##Class([[maybe_unused]] ::platform::TypeBuilder<Class>& t)
