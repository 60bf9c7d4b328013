/*
 * Keeps integers and floats by name in memory and moves them to and from one JSON file. Building a
 * store loads it at once: the text is parsed and checked into a separate map, which becomes the
 * store's contents only if every entry passes. Getters and setters then work on memory alone, and
 * save() turns the whole map back into JSON. A service holds one store per engine, and
 * Preferences::get() reaches it through the current engine.
 */
#include "platform/storage/preferences.h"

#include <cassert>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/json_text.h"

namespace platform {

namespace {
using json = nlohmann::ordered_json;

// JSON has no literal for NaN or infinity, so those become strings. Widening a finite float to
// double is exact, so the value reads back unchanged: 0.1f is written as 0.10000000149011612.
json floatToJson(float v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    return static_cast<double>(v);
}

// Inverse of floatToJson. Whole numbers such as 12 are accepted too, but of the strings just the
// three that floatToJson writes. The key serves only to name the entry in the error.
float floatFromJson(const json& j, const std::string& key) {
    if (j.is_number()) {
        float v = 0;
        if (!jsonToFloat(j, v)) throw std::runtime_error("\"floats\".\"" + key + "\" is beyond the range of a float");
        return v;
    }
    if (j == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (j == "inf") return std::numeric_limits<float>::infinity();
    if (j == "-inf") return -std::numeric_limits<float>::infinity();
    throw std::runtime_error("\"floats\".\"" + key + "\" is not a number");
}

// Each engine's store, made on first use so that an engine that never touches preferences never
// creates the storage directory.
class PreferencesService : public Service {
public:
    explicit PreferencesService(Engine& engine) : engine_(engine) {}
    // The first call reads the file, because the Preferences constructor loads it. Later calls
    // return the same object.
    Preferences& store() {
        if (!store_) store_ = std::make_unique<Preferences>(storageDirectory(engine_.config()) + "/prefs.json", engine_.log());
        return *store_;
    }

private:
    Engine& engine_;
    std::unique_ptr<Preferences> store_;
};

}  // namespace

void installPreferences(Engine& engine) { engine.addService<PreferencesService>({}, engine); }

// load() needs file_ and log_, so it runs in the body, after the members are set up.
Preferences::Preferences(std::string file, Log& log) : file_(std::move(file)), log_(&log) { load(); }

// Every early return leaves values_ empty, which is what starting from defaults means here: each
// getter then gives its caller's fallback.
void Preferences::load() {
    removeLeftoverTemporary(file_);
    const auto slash = file_.rfind('/');
    // The directory is the part before the last slash: "saves/prefs.json" gives "saves", and a
    // bare "prefs.json" gives ".".
    if (Status inside = staysInside(slash == std::string::npos ? "." : file_.substr(0, slash), file_); !inside) {
        log_->error("preferences not read, starting from defaults: " + inside.message());
        return;
    }
    const Result<std::vector<uint8_t>> bytes = readFile(file_);
    // No file yet is the normal first run, so nothing is logged.
    if (!bytes && bytes.status().fault() == Fault::Missing) return;
    // This must be settled before the try block, whose catch would attempt to move the file aside.
    if (!bytes && bytes.status().fault() == Fault::NotRegular) {
        // Not ours to move or replace (a pipe may feed something else): left exactly as it is.
        hold(file_);
        log_->error("preferences not read, starting from defaults: " + bytes.status().message() +
                    "; it is left as it is, and not written over");
        return;
    }
    // What the file holds is checked by throwing, caught below: every problem takes the same way out.
    std::map<std::string, std::variant<int, float>> parsed;
    try {
        // Any other read failure takes the damaged-file route, so keepAside is tried on it as
        // well.
        if (!bytes) throw std::runtime_error("it cannot be read: " + bytes.status().message());
        json root = parseJsonLimited(std::string(bytes->begin(), bytes->end()), false);
        if (!root.is_object()) throw std::runtime_error("the file is not a JSON object");
        // save() writes just these two sections, so an unknown one would be lost at the next save
        // if it were ignored here. A missing section is fine: {} loads as an empty store.
        for (auto it = root.begin(); it != root.end(); ++it)
            if (it.key() != "ints" && it.key() != "floats") throw std::runtime_error("unknown section \"" + it.key() + "\"");
        if (root.contains("ints")) {
            const json& ints = root["ints"];
            if (!ints.is_object()) throw std::runtime_error("\"ints\" is not an object");
            for (auto it = ints.begin(); it != ints.end(); ++it) {
                int v = 0;
                if (!jsonToInt32(it.value(), v)) throw std::runtime_error("\"ints\".\"" + it.key() + "\" is not a 32-bit integer");
                parsed[it.key()] = v;
            }
        }
        if (root.contains("floats")) {
            const json& floats = root["floats"];
            if (!floats.is_object()) throw std::runtime_error("\"floats\" is not an object");
            for (auto it = floats.begin(); it != floats.end(); ++it) {
                // The map holds one value per key, so without this check the float would silently
                // replace the integer.
                if (parsed.count(it.key())) throw std::runtime_error("\"" + it.key() + "\" is both an integer and a float");
                parsed[it.key()] = floatFromJson(it.value(), it.key());
            }
        }
    } catch (const std::exception& e) {
        // The outcome only shapes the log message; the store starts empty either way.
        const Result<std::string> aside = keepAside(file_);
        log_->error("preferences file '" + file_ + "' is damaged (" + e.what() + "); starting from defaults, " +
                    (aside ? "the damaged file is kept as '" + *aside + "'"
                           : "and it could not be moved aside (" + aside.status().message() +
                                 "): it is left as it is, and not written over"));
        return;
    }
    // Reached only when the whole file passed. One bad float after ten good integers therefore
    // leaves none of them in the store, not a partial set.
    values_ = std::move(parsed);
}

// The type of v picks the variant's alternative, int here and float in setFloat, so the call
// decides the section the key is saved in.
void Preferences::setInt(const std::string& key, int v) { values_[key] = v; }

int Preferences::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<int>(it->second)) return fallback;
    return std::get<int>(it->second);
}

void Preferences::setFloat(const std::string& key, float v) { values_[key] = v; }

float Preferences::getFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<float>(it->second)) return fallback;
    return std::get<float>(it->second);
}

// True for either kind, so a key can exist while a getter still returns its fallback: after
// setInt("Level", 4), getFloat("Level", 1.5f) gives 1.5.
bool Preferences::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void Preferences::deleteKey(const std::string& key) { values_.erase(key); }

// The file keeps its old contents until save() replaces them with two empty sections.
void Preferences::deleteAll() { values_.clear(); }

// Both sections are created up front, so they appear even when empty and, as ordered_json keeps
// insertion order, "ints" comes first. A failed write leaves values_ untouched, so the caller can
// try again.
bool Preferences::save() {
    json root = json::object();
    root["ints"] = json::object();
    root["floats"] = json::object();
    for (auto& [key, value] : values_) {  // std::map: keys in sorted order, the same bytes every time
        if (std::holds_alternative<int>(value)) root["ints"][key] = std::get<int>(value);
        else root["floats"][key] = floatToJson(std::get<float>(value));
    }
    std::string text = root.dump(2) + "\n";
    if (Status written = writeFileAtomically(file_, std::vector<uint8_t>(text.begin(), text.end())); !written) {
        log_->error("preferences not saved: " + written.message());
        return false;
    }
    return true;
}

Preferences& Preferences::get() {
    auto* service = Engine::current().get<PreferencesService>();
    assert(service && "the preferences service is missing: is platform/storage/preferences.cpp linked?");
    return service->store();
}

}  // namespace platform
