/*
 * Draws the pause dialog as an ImGui window, rebuilt on each call, and returns what the player did
 * during that frame as flags. Slider movement is written straight into the caller's volumes, with
 * separate flags for a level that is changing and an edit that has ended. Style settings are
 * pushed before the window begins and popped after it ends, so the pushes and the two pop counts
 * have to be kept in step. It must be called after the HUD has drawn, because the dimming
 * rectangle joins the same background list and covers only what is already there.
 */
#include "app/hud/pause_menu.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace app {

namespace {

// The HUD's colours: deep sea blue panels, warm orange buttons, gold edges.
constexpr ImU32 kDim = IM_COL32(5, 12, 25, 150);
const ImVec4 kPanel{0.06f, 0.16f, 0.28f, 0.96f}, kEdge{1.0f, 0.82f, 0.35f, 0.9f};
const ImVec4 kButton{0.98f, 0.63f, 0.12f, 1}, kButtonHover{1.0f, 0.73f, 0.24f, 1}, kButtonDown{0.85f, 0.5f, 0.06f, 1};
const ImVec4 kTrack{0.02f, 0.07f, 0.14f, 1}, kFill{0.43f, 0.84f, 0.35f, 0.85f}, kGrab{1.0f, 0.78f, 0.2f, 1}, kClear{0, 0, 0, 0};

// The cast matters: toupper is undefined for a negative char, which a non-ASCII byte can be. An
// empty name comes back empty.
std::string capitalised(const char* s) {
    std::string t = s;
    if (!t.empty()) t[0] = char(std::toupper(static_cast<unsigned char>(t[0])));
    return t;
}

}  // namespace

// Either font may be null, in which case the current ImGui font stays in use.
PauseChoice drawPauseMenu(const HudLayout& layout, Volumes& volumes, ImFont* titleFont, ImFont* font) {
    PauseChoice choice;
    ImGuiIO& io = ImGui::GetIO();
    ImGui::GetBackgroundDrawList()->AddRectFilled({0, 0}, io.DisplaySize, kDim);  // over the HUD, under the menu

    // Sized by the shorter side, so it reads the same on a phone held upright and on a desktop.
    const float k = std::clamp(std::min(layout.width, layout.height) / 720.0f, 0.5f, 2.5f);
    // The 92 % cap takes effect only in very narrow windows: at 390 x 844, 560 * 0.54 = 303 is
    // well below 359, but at 300 wide k stops at 0.5 and the cap gives 276 instead of 280.
    const float width = std::min(560 * k, layout.width * 0.92f);
    // The pivot of one half on both axes centres the window whatever height it ends up with; the
    // zero height below lets ImGui fit it to the contents.
    ImGui::SetNextWindowPos({io.DisplaySize.x / 2, io.DisplaySize.y / 2}, ImGuiCond_Always, {0.5f, 0.5f});
    ImGui::SetNextWindowSize({width, 0}, ImGuiCond_Always);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 22 * k);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 3 * k);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {28 * k, 22 * k});
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 14 * k);
    ImGui::PushStyleVar(ImGuiStyleVar_GrabRounding, 12 * k);
    ImGui::PushStyleVar(ImGuiStyleVar_GrabMinSize, 26 * k);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {10 * k, 6 * k});
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {12 * k, 9 * k});
    ImGui::PushStyleColor(ImGuiCol_WindowBg, kPanel);
    ImGui::PushStyleColor(ImGuiCol_Border, kEdge);
    ImGui::PushStyleColor(ImGuiCol_Button, kButton);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, kButtonHover);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, kButtonDown);
    // Transparent in all three states, or the slider's own frame would cover the track drawn
    // beneath it.
    ImGui::PushStyleColor(ImGuiCol_FrameBg, kClear);  // the track is drawn by hand, below
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, kClear);
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, kClear);
    ImGui::PushStyleColor(ImGuiCol_SliderGrab, kGrab);
    ImGui::PushStyleColor(ImGuiCol_SliderGrabActive, kButtonHover);
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4{1, 1, 1, 1});
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_AlwaysAutoResize;
    if (ImGui::Begin("##paused", nullptr, flags)) {
        const float menuScale = k * 0.8f;
        if (titleFont) ImGui::PushFont(titleFont);
        // The font scale belongs to the window and outlasts PopFont, so it is set again for the
        // body text. The title is measured only after its font and scale are in place, or it would
        // sit off centre.
        ImGui::SetWindowFontScale(k * 0.9f);
        const char* title = "Paused";
        const float tw = ImGui::CalcTextSize(title).x;
        ImGui::SetCursorPosX((ImGui::GetWindowWidth() - tw) / 2);
        ImGui::TextUnformatted(title);
        if (titleFont) ImGui::PopFont();
        if (font) ImGui::PushFont(font);
        ImGui::SetWindowFontScale(menuScale);
        const float inner = ImGui::GetContentRegionAvail().x;
        // Two buttons and the gap fill the row exactly: at k = 1 the inner width is 560 - 2 * 28 =
        // 504, so each gets (504 - 12) / 2 = 246.
        const float buttonWidth = (inner - ImGui::GetStyle().ItemSpacing.x) / 2;
        if (ImGui::Button("Resume", {buttonWidth, 64 * k})) choice.resume = choice.clicked = true;
        ImGui::SameLine();
        if (ImGui::Button("Quit", {buttonWidth, 64 * k})) choice.quit = choice.clicked = true;
        ImGui::Dummy({0, 6 * k});
        ImGui::PushStyleColor(ImGuiCol_Text, kEdge);
        ImGui::TextUnformatted("Sound");
        ImGui::PopStyleColor();
        // Reserves room for the widest value, so the sliders keep their length as the numbers
        // change.
        const float labelWidth = inner * 0.3f, valueWidth = ImGui::CalcTextSize("100 %").x;
        for (int c = 0; c < kChannelCount; ++c) {
            const Channel ch = Channel(c);
            // All the sliders share the label "##v"; the channel's number in the ID stack keeps
            // them from acting as one.
            ImGui::PushID(c);
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(capitalised(Volumes::name(ch)).c_str());
            ImGui::SameLine(labelWidth);
            const float sliderWidth = inner - labelWidth - valueWidth - ImGui::GetStyle().ItemSpacing.x;
            {  // our own track, filled up to the level as the HUD's progress bar is
                // Drawing into the list does not move the cursor, so the slider submitted next
                // lands exactly on this track with its grab on top.
                const ImVec2 at = ImGui::GetCursorScreenPos();
                const float h = ImGui::GetFrameHeight(), rounding = ImGui::GetStyle().FrameRounding;
                ImDrawList* dl = ImGui::GetWindowDrawList();
                dl->AddRectFilled(at, {at.x + sliderWidth, at.y + h}, ImGui::GetColorU32(kTrack), rounding);
                // A level of zero draws no fill. Any other is at least as wide as the track is
                // high, so the rounded ends keep their shape: in a track 300 by 40, a level of
                // 0.05 would be 15 pixels and is widened to 40.
                if (volumes[ch] > 0)
                    dl->AddRectFilled(at, {at.x + std::max(h, sliderWidth * volumes[ch]), at.y + h}, ImGui::GetColorU32(kFill), rounding);
            }
            ImGui::SetNextItemWidth(sliderWidth);
            float percent = volumes[ch] * 100;
            // Works on a copy in percent. The empty format hides ImGui's own number, as the value
            // is printed to the right of the slider.
            if (ImGui::SliderFloat("##v", &percent, 0, 100, "", ImGuiSliderFlags_AlwaysClamp)) {
                volumes[ch] = std::clamp(percent / 100, 0.0f, 1.0f);
                choice.volumesChanged = true;
            }
            // Asks about the slider, so it must precede the next item. It is true once, when an
            // edit ends, unlike the flag above, which is raised on each frame that changes the
            // level.
            if (ImGui::IsItemDeactivatedAfterEdit()) choice.volumesDone = true;
            ImGui::SameLine();
            // Adding a half rounds to the nearest percent: 0.678 gives 68.3, cut to 68, where
            // plain truncation would show 67.
            const std::string value = std::to_string(int(volumes[ch] * 100 + 0.5f)) + " %";
            // Moves shorter values right by the width they lack against "100 %", which lines up
            // their right edges.
            ImGui::SetCursorPosX(ImGui::GetCursorPosX() + valueWidth - ImGui::CalcTextSize(value.c_str()).x);
            ImGui::TextUnformatted(value.c_str());
            ImGui::PopID();
        }
        if (font) ImGui::PopFont();
    }
    ImGui::End();
    // Eleven colours and eight style variables were pushed before Begin. They are popped even if
    // the window's contents were skipped, since the pushes do not depend on it.
    ImGui::PopStyleColor(11);
    ImGui::PopStyleVar(8);
    return choice;
}

}  // namespace app
