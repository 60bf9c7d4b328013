/*
 * Shows the scene's object tree and the selected object's fields, read afresh from the engine each
 * frame. The selection is a bare pointer to an object the engine owns, so draw first compares it
 * with the live objects and only then lets anything dereference it; that order must stay. Field
 * values travel as JSON from writeFields through fieldText, which leaves the recursion over nested
 * values to appendField.
 */
#include "app/hud/object_browser.h"

#include <imgui.h>

#include <cmath>
#include <cstdio>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"

namespace app {

namespace {

// The limit is checked on entry and before each element, so a huge list stops early. One long
// string can still overshoot, which fieldText trims afterwards.
void appendField(std::string& out, const platform::json& j, size_t limit) {
    if (out.size() > limit) return;
    if (j.is_number_float()) {
        char buf[32];
        const double v = j.get<double>() + 0.0;  // three digits (and no -0), but a large coordinate keeps its units
        // 1234.56 prints as 1235 where "%.3g" would give 1.23e+03; from ten million up the
        // exponent form returns, which keeps the text well within the buffer.
        std::snprintf(buf, sizeof buf, std::fabs(v) >= 1000 && std::fabs(v) < 1e7 ? "%.0f" : "%.3g", v);
        out += buf;
    } else if (j.is_array() || j.is_object()) {
        out += j.is_array() ? '[' : '{';
        bool first = true;
        for (auto it = j.begin(); it != j.end() && out.size() <= limit; ++it) {
            if (!first) out += ", ";
            first = false;
            // Keys are read for objects only, since asking an array's iterator for a key throws.
            if (j.is_object()) out += it.key() + ": ";
            appendField(out, it.value(), limit);
        }
        out += j.is_array() ? ']' : '}';
    } else {
        // Integers, booleans, strings and null. The replace handler substitutes bytes that are not
        // valid UTF-8, where the default would throw in the middle of a frame.
        out += j.dump(-1, ' ', false, platform::json::error_handler_t::replace);
    }
}

}  // namespace

// Text of exactly `limit` bytes comes back whole; anything longer is cut there and gains the dots,
// so the result can be four bytes over.
std::string fieldText(const platform::json& value, size_t limit) {
    std::string s;
    appendField(s, value, limit);
    return s.size() > limit ? s.substr(0, limit) + " ..." : s;
}

void Inspector::tree(platform::GameObject& o) {
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (o.transform().children().empty()) flags |= ImGuiTreeNodeFlags_Leaf;
    if (&o == selected_) flags |= ImGuiTreeNodeFlags_Selected;
    if (!o.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(140, 140, 140, 255));
    // The object's address serves as the ImGui ID, so objects with equal names stay apart and a
    // node stays open when its label changes.
    bool openNode = ImGui::TreeNodeEx(&o, flags, "%s  [%s]", o.name.c_str(), o.id.c_str());
    if (!o.activeInHierarchy()) ImGui::PopStyleColor();
    // Refers to the item just submitted, so it has to come before the children are drawn.
    if (ImGui::IsItemClicked()) selected_ = &o;
    if (openNode) {
        for (platform::Transform* ch : o.transform().children()) tree(ch->gameObject());
        ImGui::TreePop();
    }
}

void Inspector::draw(platform::Engine& engine) {
    // Runs even while the window is closed, so a scene change in the meantime cannot leave an old
    // pointer behind.
    if (scene_ != &engine.scene()) {  // a new scene: the old selection is gone
        scene_ = &engine.scene();
        selected_ = nullptr;
    }
    if (!open) return;
    ImGui::SetNextWindowSize({520, 600}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowPos({20, 20}, ImGuiCond_FirstUseEver);
    if (!ImGui::Begin("Inspector (F1)", &open)) {
        // ImGui wants End even when Begin returns false, as it does for a collapsed window.
        ImGui::End();
        return;
    }
    const platform::Time& t = engine.time();
    ImGui::Text("frame %lld  time %.2f s  scene %d", static_cast<long long>(t.frameCount), t.time, engine.scene().buildIndex);
    ImGui::BeginChild("tree", {0, ImGui::GetContentRegionAvail().y * 0.45f}, true);
    // A selection whose object is gone is dropped before the tree draws: a click in the tree
    // below selects an object (a top-level one too) that stays selected.
    bool selectedSeen = false;
    // Compares addresses only, so a pointer to a destroyed object is never followed.
    engine.forEachObject([&](platform::GameObject& o) { selectedSeen = selectedSeen || &o == selected_; });
    if (!selectedSeen) selected_ = nullptr;
    engine.forEachObject([&](platform::GameObject& o) {
        // Starts from the roots alone; tree reaches the others through their parents, so none is
        // listed twice.
        if (!o.transform().parent()) tree(o);
    });
    ImGui::EndChild();
    // Read after the tree has drawn, so a click shows its object's details in the same frame.
    if (const platform::GameObject* o = selected_) {
        // + 0.0f: a negative zero prints as 0.0, not -0.0.
        const platform::Vec3 p = o->transform().position() + platform::Vec3{0.0f, 0.0f, 0.0f},
                             e = o->transform().eulerAngles() + platform::Vec3{0.0f, 0.0f, 0.0f};
        ImGui::Text("%s  tag %s  layer %s  %s", o->name.c_str(), o->tag.c_str(), o->scene().layerName(o->layer).c_str(),
                    o->activeSelf() ? "active" : "inactive");
        ImGui::Text("position (%.2f, %.2f, %.2f)  euler (%.1f, %.1f, %.1f)", p.x, p.y, p.z, e.x, e.y, e.z);
        ImGui::BeginChild("fields", {0, 0}, true);
        for (auto& c : o->components()) {
            std::string header = c->typeName() + (c->enabled() ? "" : " (disabled)");
            if (!ImGui::CollapsingHeader(header.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
            // Fields are serialised only under an expanded header, as the collapsed ones have
            // already been skipped.
            platform::json fields = platform::writeFields(*c);
            for (auto it = fields.begin(); it != fields.end(); ++it)
                ImGui::TextWrapped("%s: %s", it.key().c_str(), fieldText(it.value()).c_str());
        }
        ImGui::EndChild();
    }
    ImGui::End();
}

}  // namespace app
