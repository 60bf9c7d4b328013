/*
 * Checks the data side of rendering without drawing anything: which camera counts as the main one,
 * how a material is read from and written to JSON, and who owns a renderer's materials. The
 * material codec is tried on its own first, then through a renderer's reflected field, which uses
 * the same JSON forms.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/render/render_json.h"
#include "platform/render/renderer.h"

using namespace platform;

TEST(Camera, MainIsTheFirstActiveEnabledCameraTaggedMainCamera) {
    Engine engine;
    auto scene = engine.newScene();
    auto cam = [&](const char* name, const char* tag) -> Camera& {
        GameObject& o = scene->createObject(name);
        o.tag = tag;
        return o.addComponent<Camera>();
    };
    cam("untagged", "Untagged");
    GameObject& hidden = cam("hidden", "MainCamera").gameObject();
    hidden.setActive(false);
    Camera& off = cam("off", "MainCamera");
    off.setEnabled(false);
    Camera& first = cam("first", "MainCamera");
    Camera& second = cam("second", "MainCamera");
    // Only the scene's pointer is moved, so the references taken above still name the same
    // cameras.
    engine.loadSceneNow(std::move(scene));

    EXPECT_EQ(Camera::main(), &first);
    first.gameObject().setActive(false);
    EXPECT_EQ(Camera::main(), &second);
    // This camera was made before the second one, so it takes over once enabled: the order of
    // creation decides, not which camera was main before.
    off.setEnabled(true);
    EXPECT_EQ(Camera::main(), &off);
    hidden.setActive(true);
    EXPECT_EQ(Camera::main(), hidden.getComponent<Camera>());
    // The untagged camera is still active and enabled, but it does not step in.
    for (GameObject* o : {&hidden, &off.gameObject(), &second.gameObject()}) o->setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(Material, ReadsANameOrAnObjectAndWritesTheObject) {
    Engine engine;
    const Scene& s = engine.scene();
    Material m;
    // A bare string sets the name and leaves the color white.
    FieldCodec<Material>::read(m, json("Level_2"), s);
    EXPECT_EQ(m, (Material{"Level_2", Color::white()}));
    FieldCodec<Material>::read(m, json::parse(R"({"name": "glass", "color": [0.5, 0.25, 1, 0.2]})"), s);
    EXPECT_EQ(m, (Material{"glass", Color{0.5f, 0.25f, 1.0f, 0.2f}}));

    Material back;
    FieldCodec<Material>::read(back, FieldCodec<Material>::write(m, s), s);
    EXPECT_EQ(back, m);

    // In turn: a number, a color without its fourth part, a misspelt key, a name that is no
    // string, and null.
    for (const char* bad : {R"(3)", R"({"name": "x", "color": [1, 1, 1]})", R"({"name": "x", "colour": [1, 1, 1, 1]})",
                            R"({"name": 4})", R"(null)"}) {
        SCOPED_TRACE(bad);
        Material keep{"keep", Color::white()};
        EXPECT_THROW(FieldCodec<Material>::read(keep, json::parse(bad), s), FieldError);
        // Two of the bad objects carry the valid name "x", so a read that stored the name before
        // checking the rest would show here.
        EXPECT_EQ(keep.name, "keep");
    }
}

TEST(Renderer, MaterialsAreValuesOwnedByEachRenderer) {
    Engine engine;
    GameObject& o = engine.scene().createObject("body");
    auto& a = o.addComponent<SkinnedMeshRenderer>();
    auto& b = o.addComponent<SkinnedMeshRenderer>();
    ASSERT_NE(a.type().field("materials"), nullptr);
    ASSERT_NE(a.type().field("mesh"), nullptr);
    EXPECT_TRUE(a.type().isA("Renderer"));

    // Goes through the reflected field by name and mixes both JSON forms in one list.
    a.type().field("materials")->read(a, json::parse(R"(["skin", {"name": "cloth", "color": [1, 0, 0, 1]}])"), engine.scene());
    // Copies the list, so the changes to a that follow must not show in b.
    b.materials = a.materials;

    // Replace one slot by taking the list, changing it and assigning it back.
    std::vector<Material> list = a.materials;
    list[1] = Material{"Level_3", Color{0, 0, 1, 1}};
    a.materials = list;
    // Refers to slot 0 itself, so the new alpha lands in the list of a.
    a.material().color.a = 0.25f;  // the main material

    EXPECT_EQ(a.materials[1].name, "Level_3");
    EXPECT_FLOAT_EQ(a.materials[0].color.a, 0.25f);
    EXPECT_EQ(b.materials[1].name, "cloth");
    EXPECT_FLOAT_EQ(b.materials[0].color.a, 1.0f);

    auto& bare = o.addComponent<MeshRenderer>();
    // With an empty list, asking for the main material adds a white one to hold the name.
    bare.material().name = "made";
    EXPECT_EQ(bare.materials.size(), 1u);
    EXPECT_EQ(writeFields(bare)["materials"], json::parse(R"([{"name": "made", "color": [1.0, 1.0, 1.0, 1.0]}])"));
}
