/*
 * Holds the table of component types by name and converts field values to and from JSON. The
 * closures stored in a TypeInfo call the codecs here: a reader checks the JSON kind first, then
 * the value, and reports a misfit by throwing FieldError, to which callers may add the field's
 * name. Layer names and object references are resolved through the Scene passed along, so a
 * referenced object must exist before the field naming it is read. Types likewise have to be
 * registered before findType() can return them.
 */
#include "platform/core/type_builder.h"

#include "platform/core/json_text.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <map>

namespace platform {

namespace {
std::map<std::string, const TypeInfo*>& registry() {
    // Built on the first call, so registration does not depend on the order of static
    // initialisation. It stores pointers, not copies, so a TypeInfo must outlive its entry; the
    // static one made by PLATFORM_REFLECT does.
    static std::map<std::string, const TypeInfo*> r;
    return r;
}
}  // namespace

void registerType(const TypeInfo& type) {
    // operator[] adds a null slot for a new name, so null here means the name was free.
    const TypeInfo*& slot = registry()[type.name];
    assert((!slot || slot == &type) && "two component types share one name: rename one");
    slot = &type;
}

const TypeInfo* findType(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> allTypes() {
    std::vector<const TypeInfo*> out;
    for (auto& [name, type] : registry()) out.push_back(type);
    return out;
}

const FieldInfo* TypeInfo::field(const std::string& n) const {
    // The first match wins, and the result points into the fields vector, so it is valid only
    // while that vector is unchanged.
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::operation(const std::string& n) const {
    for (auto& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

bool TypeInfo::isA(const std::string& typeName) const {
    // Follows the links set by TypeBuilder::inherit(); a C++ base class that the reflect hook did
    // not inherit is not found.
    for (const TypeInfo* t = this; t; t = t->base)
        if (t->name == typeName) return true;
    return false;
}

json writeFields(const Component& c, bool withLooks) {
    json out = json::object();
    // The LayerMask codec needs the scene to turn bits into layer names.
    const Scene& s = c.gameObject().scene();
    for (auto& f : c.type().fields)
        if (withLooks || !f.look) out[f.name] = f.write(c, s);
    return out;
}

void forgetReferences(Component& c, const Scene& gone) {
    for (auto& f : c.type().fields) f.forget(c, gone);
}

LayerMask LayerMask::of(std::initializer_list<int> layers) {
    LayerMask m;
    for (int l : layers)
        if (l >= 0 && l < 32) m.bits |= 1u << l;
    return m;
}

std::string jsonKind(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "a list";
        case json::value_t::object: return "an object";
        // Kept apart from whole numbers so that 1.5 in an int field reads as "expected a whole
        // number, found a number".
        case json::value_t::number_float: return "a number";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "a whole number";
        default: return "an unknown value";
    }
}

static std::string shortNumber(double v) {
    char b[32];
    // %g keeps six significant digits, so 2147483647 shows as 2.14748e+09; the longest result fits
    // the buffer easily.
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

void checkRange(const json& j, double lo, double hi) {
    auto check = [&](const json& v, const std::string& at) {
        // range() runs this check ahead of the codec, so a value of the wrong kind passes here and
        // gets the codec's own message. That includes a list nested inside a list.
        if (!v.is_number()) return;
        const double d = v.get<double>();
        // Written as a negated test so that NaN, which fails both comparisons, is refused too.
        if (!(d >= lo && d <= hi))
            throw FieldError(at + "expected a number from " + shortNumber(lo) + " to " + shortNumber(hi) + ", found " + jsonPreview(v));
    };
    if (!j.is_array()) return check(j, "");
    // The index goes in front of the message: for [1, 20] with bounds 0 and 10 it starts with
    // "[1]: ".
    for (size_t i = 0; i < j.size(); ++i) check(j[i], "[" + std::to_string(i) + "]: ");
}

void FieldCodec<bool>::read(bool& v, const json& j, const Scene&) {
    if (!j.is_boolean()) throw FieldError("expected a boolean, found " + jsonKind(j));
    v = j.get<bool>();
}

void FieldCodec<int>::read(int& v, const json& j, const Scene&) {
    // Goes by how the number is stored, so 3.0 is refused although its value is whole. Enum fields
    // are read through here as well.
    if (!j.is_number_integer()) throw FieldError("expected a whole number, found " + jsonKind(j));
    if (!jsonToInt32(j, v)) throw FieldError("expected a whole number from -2147483648 to 2147483647, found " + jsonPreview(j));
}

void FieldCodec<float>::read(float& v, const json& j, const Scene&) {
    // Whole numbers are accepted too, so a file may say 2 instead of 2.0.
    if (!j.is_number()) throw FieldError("expected a number, found " + jsonKind(j));
    if (!jsonToFloat(j, v)) throw FieldError("the number " + jsonPreview(j) + " is beyond the range of a float");
}

json FieldCodec<float>::write(float v, const Scene&) {
    if (!std::isfinite(v)) return nullptr;  // JSON has no infinities; keeps dumps valid
    return static_cast<double>(v);
}

void FieldCodec<std::string>::read(std::string& v, const json& j, const Scene&) {
    if (!j.is_string()) throw FieldError("expected a string, found " + jsonKind(j));
    v = j.get<std::string>();
}

static void readFloats(float* out, size_t n, const json& j, const char* what) {
    // The length must match exactly, and the kinds of all entries are checked before the first one
    // is converted.
    if (!j.is_array() || j.size() != n || !std::all_of(j.begin(), j.end(), [](const json& e) { return e.is_number(); }))
        throw FieldError(std::string("expected ") + what + ", found " + jsonKind(j));
    for (size_t i = 0; i < n; ++i)
        if (!jsonToFloat(j[i], out[i]))
            throw FieldError("[" + std::to_string(i) + "]: the number " + jsonPreview(j[i]) + " is beyond the range of a float");
}

void FieldCodec<Vec3>::read(Vec3& v, const json& j, const Scene&) {
    // Reading into a local array leaves v untouched when a later entry throws.
    float f[3];
    readFloats(f, 3, j, "a list of 3 numbers");
    v = {f[0], f[1], f[2]};
}

json FieldCodec<Vec3>::write(Vec3 v, const Scene& s) {
    return json::array({FieldCodec<float>::write(v.x, s), FieldCodec<float>::write(v.y, s), FieldCodec<float>::write(v.z, s)});
}

void FieldCodec<Color>::read(Color& v, const json& j, const Scene&) {
    float f[4];
    readFloats(f, 4, j, "a list of 4 numbers (r, g, b, a)");
    v = {f[0], f[1], f[2], f[3]};
}

json FieldCodec<Color>::write(Color v, const Scene& s) {
    return json::array({FieldCodec<float>::write(v.r, s), FieldCodec<float>::write(v.g, s),
                        FieldCodec<float>::write(v.b, s), FieldCodec<float>::write(v.a, s)});
}

void FieldCodec<LayerMask>::read(LayerMask& v, const json& j, const Scene& s) {
    if (!j.is_array()) throw FieldError("expected a list of layer names, found " + jsonKind(j));
    // The list replaces the old mask: an empty list means no layers, and a name given twice sets
    // the same bit again.
    v.bits = 0;
    for (const json& e : j) {
        if (!e.is_string()) throw FieldError("expected a layer name, found " + jsonKind(e));
        int l = s.layerIndex(e.get<std::string>());
        // The upper bound also keeps the shift below within the 32 bits of the mask.
        if (l < 0 || l >= 32) throw FieldError("unknown layer '" + e.get<std::string>() + "'");
        v.bits |= 1u << l;
    }
}

json FieldCodec<LayerMask>::write(LayerMask v, const Scene& s) {
    json out = json::array();
    // Goes by layer index, so the output order does not depend on the order in the file. A layer
    // without a name is written as its index in text, such as "7".
    for (int l = 0; l < 32; ++l)
        if (v.contains(l)) out.push_back(s.layerName(l).empty() ? std::to_string(l) : s.layerName(l));
    return out;
}

GameObject* readObjectRef(const json& j, const Scene& s) {
    // Null is a valid value meaning no reference; an ID that the scene does not know is an error
    // instead.
    if (j.is_null()) return nullptr;
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string())
        throw FieldError("expected a reference {\"ref\": \"ID\"} or null, found " + jsonKind(j));
    const std::string id = j["ref"].get<std::string>();
    GameObject* o = s.findById(id);
    if (!o) throw FieldError("dangling reference '" + id + "'");
    return o;
}

// pick finds a component of the field's own type and is used only when the JSON names none. A
// named component may be of a type the field cannot hold, so the caller still has to check the
// result, as FieldCodec<T*> does with dynamic_cast.
Component* readComponentRef(const json& j, const Scene& s, const std::function<Component*(GameObject&)>& pick) {
    GameObject* o = readObjectRef(j, s);
    if (!o) return nullptr;
    Component* c = nullptr;
    if (j.contains("component")) {
        if (!j["component"].is_string()) throw FieldError("\"component\" must be a type name");
        const std::string type = j["component"].get<std::string>();
        c = o->getComponent(type);
        if (!c) throw FieldError("dangling reference '" + o->id + "#" + type + "': the object has no " + type);
    } else {
        c = pick(*o);
        if (!c) throw FieldError("dangling reference '" + o->id + "': the object has no component of this field's type");
    }
    return c;
}

// Writes the bare ID, not the {"ref": ...} object that readObjectRef() takes.
json writeObjectRef(const GameObject* o) { return o ? json(o->id) : json(nullptr); }

json writeComponentRef(const Component* c) {
    if (!c) return nullptr;
    // Gives text such as "door#Light". The pointer is followed, so references into an unloading
    // scene must be cleared with forgetReferences() before its objects go.
    return c->gameObject().id + "#" + c->typeName();
}

}  // namespace platform
