/*
 * Reads a layout's JSON by key path and records each path asked for, so that keys left over can be
 * reported as unknown. A Level owns the JSON and the set of read paths; a Section is a light view
 * holding pointers to both, so the Level must outlive its Sections and stay where it is. Getters
 * go through one lookup that marks the path, then check the type and throw LayoutError with the
 * file and path. Call checkAllRead only after the sections have run, since a key not yet read
 * counts as unknown.
 */
#include "levelgen/level.h"

#include <cmath>
#include <functional>

#include "platform/core/json_text.h"

namespace levelgen {

namespace {

// The root's empty path adds no dot: "islands" stays "islands", and its "home" becomes
// "islands.home". Marking and the final walk both use this, so their spellings match.
std::string join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }

}  // namespace

Level::Level(std::string n, std::string source, json l)
    : name(std::move(n)), sourceName(std::move(source)), layout(std::move(l)) {
    // Tests the members, because the constructor's parameters have been moved from by now.
    if (!layout.is_object()) throw LayoutError(sourceName + ": expected an object of sections, found " + platform::jsonKind(layout));
}

Section Level::section(const std::string& key) {
    markRead(key);
    auto it = layout.find(key);
    if (it != layout.end() && !it->is_object()) throw LayoutError(sourceName + ": " + key + ": expected an object, found " + platform::jsonKind(*it));
    return Section(*this, it == layout.end() ? nullptr : &*it, key);
}

std::string Level::addMesh(const std::string& local, json contents) {
    const std::string full = name + "/" + local;
    // A second mesh with the same local name replaces the first.
    meshes[full] = std::move(contents);
    return full;
}

void Level::checkAllRead() const {
    // Walks only into objects a section opened; a value read as a whole is not looked into.
    std::function<void(const json&, const std::string&)> walk = [&](const json& j, const std::string& path) {
        if (!j.is_object()) return;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string p = join(path, it.key());
            // Tested before descending, so an unread object is reported by its own key and not by
            // the first key inside it.
            if (!read_.count(p)) throw LayoutError(sourceName + ": " + p + ": unknown key (no section reads it)");
            if (it.value().is_object()) walk(it.value(), p);
            if (it.value().is_array())
                for (size_t i = 0; i < it.value().size(); ++i)
                    if (it.value()[i].is_object()) walk(it.value()[i], p + "[" + std::to_string(i) + "]");
        }
    };
    walk(layout, "");
}

const json* Section::get(const std::string& key) const {
    if (!value_) return nullptr;
    if (!value_->is_object()) fail("", "expected an object, found " + platform::jsonKind(*value_));
    // Marked before the lookup, whether or not the key is there. Null is returned only for an
    // absent key; a JSON null comes back as a value, so the typed getters refuse it instead of
    // using the fallback.
    level_->markRead(join(path_, key));
    auto it = value_->find(key);
    return it == value_->end() ? nullptr : &*it;
}

void Section::fail(const std::string& key, const std::string& what) const {
    throw LayoutError(level_->sourceName + ": " + (key.empty() ? path_ : join(path_, key)) + ": " + what);
}

// Does not mark the key: one that is only tested here is still reported as unknown.
bool Section::has(const std::string& key) const { return value_ && value_->is_object() && value_->contains(key); }

double Section::number(const std::string& key, double fallback) const {
    const json* j = get(key);
    if (!j) return fallback;
    if (!j->is_number() || !std::isfinite(j->get<double>())) fail(key, "expected a number, found " + platform::jsonKind(*j));
    return j->get<double>();
}

int Section::integer(const std::string& key, int fallback) const {
    const json* j = get(key);
    if (!j) return fallback;
    // A fraction such as 2.5 is refused, not rounded.
    if (!j->is_number_integer()) fail(key, "expected a whole number, found " + platform::jsonKind(*j));
    // Checked whole: a narrowing read would wrap 4294967308 round to 12.
    int v = 0;
    if (!platform::jsonToInt32(*j, v)) fail(key, platform::jsonPreview(*j) + " is beyond the 32-bit range");
    return v;
}

bool Section::flag(const std::string& key, bool fallback) const {
    const json* j = get(key);
    if (!j) return fallback;
    if (!j->is_boolean()) fail(key, "expected true or false, found " + platform::jsonKind(*j));
    return j->get<bool>();
}

std::string Section::text(const std::string& key, const std::string& fallback) const {
    const json* j = get(key);
    if (!j) return fallback;
    if (!j->is_string()) fail(key, "expected a string, found " + platform::jsonKind(*j));
    return j->get<std::string>();
}

std::vector<double> Section::numbers(const std::string& key, std::vector<double> fallback) const {
    const json* j = get(key);
    if (!j) return fallback;
    // The fallback's length is the required length: with {0, 0}, a list of three fails. Callers
    // can therefore index the result without checking its size.
    const std::string expected = "expected a list of " + std::to_string(fallback.size()) + " numbers";
    if (!j->is_array() || j->size() != fallback.size()) fail(key, expected);
    std::vector<double> out;
    for (const json& e : *j) {
        if (!e.is_number() || !std::isfinite(e.get<double>())) fail(key, expected);
        out.push_back(e.get<double>());
    }
    return out;
}

std::vector<std::pair<double, double>> Section::points(const std::string& key) const {
    const json* j = get(key);
    // fail never returns, so j is not null below. An empty list passes and gives no corners.
    if (!j) fail(key, "missing (a list of [x, z] corners)");
    if (!j->is_array()) fail(key, "expected a list of [x, z] corners, found " + platform::jsonKind(*j));
    std::vector<std::pair<double, double>> out;
    for (size_t i = 0; i < j->size(); ++i) {
        const json& p = (*j)[i];
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
            fail(key + "[" + std::to_string(i) + "]", "expected [x, z]");
        out.emplace_back(p[0].get<double>(), p[1].get<double>());
    }
    return out;
}

Section Section::child(const std::string& key) const {
    const json* j = get(key);
    if (j && !j->is_object()) fail(key, "expected an object, found " + platform::jsonKind(*j));
    // An absent child still gets its path, so a required key inside it fails with the full name,
    // such as "islands.home.outline".
    return Section(*level_, j, join(path_, key));
}

std::vector<Section> Section::list(const std::string& key) const {
    const json* j = get(key);
    std::vector<Section> out;
    if (!j) return out;
    if (!j->is_array()) fail(key, "expected a list, found " + platform::jsonKind(*j));
    for (size_t i = 0; i < j->size(); ++i) {
        // Must be spelled as checkAllRead spells it, or keys read through this element would be
        // reported as unknown.
        const std::string p = join(path_, key) + "[" + std::to_string(i) + "]";
        if (!(*j)[i].is_object()) throw LayoutError(level_->sourceName + ": " + p + ": expected an object");
        out.emplace_back(*level_, &(*j)[i], p);
    }
    return out;
}

}  // namespace levelgen
