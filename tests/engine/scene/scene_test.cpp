/*
 * Checks the scene tree: building it from JSON templates, finding objects by path, name or tag,
 * deferred destruction, handles, copying, sibling order, active states and world transforms. Most
 * tests hang a small counting component on objects and read from it which callbacks ran.
 * Destruction takes two steps, marking and then a flush, so tests that need objects gone flush
 * before they look. The component registry is shared by the whole process, so tests register the
 * types they rely on.
 */
#include "engine/core/Log.h"
#include "engine/platform/EngineSetup.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

namespace {

using engine::Handle;
using engine::Scene;
using engine::SceneObject;

// Counts the callbacks it receives. The enabled counter goes up and down, so it reads 1 while
// enabled and 0 while disabled; a callback sent twice would show as 2 or -1.
struct Probe : engine::ComponentOf<Probe> {
    int value = 0;
    // Points to a counter owned by the test, because the probe itself is gone by the time the
    // count is read. Left null when nobody counts.
    int* destroyed = nullptr;
    int awakened = 0;
    int enabled = 0;
    void OnAwake() override { ++awakened; }
    void OnEnable() override { ++enabled; }
    void OnDisable() override { --enabled; }
    void OnDestroy() override {
        if (destroyed != nullptr) {
            ++*destroyed;
        }
    }
};

void RegisterProbe() {
    engine::ComponentRegistry::Instance().Register("Probe", [](const nlohmann::json& settings) {
        auto probe = std::make_unique<Probe>();
        // Both a missing value and one of the wrong type throw here; the refusal test below relies
        // on that for its bad settings message.
        probe->value = settings.at("value").get<int>();
        return probe;
    });
}

// Mixes the accepted forms on purpose: a position as an array and as an object with only x, a
// single number as scale, two siblings with the same name, and an active child under an inactive
// one.
const char* kWindow = R"({
  "name": "Window", "tag": "GuiCamera",
  "transform": {"position": [1, 2, 0], "scale": 2},
  "components": [{"type": "Probe", "settings": {"value": 7}}],
  "children": [
    {"name": "Top", "children": [
      {"name": "Button", "transform": {"position": {"x": 3}}, "children": [{"name": "Label"}]},
      {"name": "Hidden", "active": false, "children": [{"name": "Inner"}]}
    ]},
    {"name": "Top"}
  ]
})";

engine::ObjectTemplate Parse(const char* text) {
    auto parsed = engine::ParseObjectTemplate(nlohmann::json::parse(text), "UI/Window");
    // ASSERT_TRUE needs a function that returns void, so a failed parse is recorded and an empty
    // template is returned.
    EXPECT_TRUE(parsed.Ok());
    return parsed.ValueOr(engine::ObjectTemplate{});
}

TEST(SceneTemplate, InstantiatesTheTreeUnderAParentAndFindsByPath) {
    RegisterProbe();
    Scene scene;
    SceneObject* canvas = scene.Create("Canvas");
    SceneObject* window = scene.Instantiate(Parse(kWindow), canvas);

    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Parent(), canvas);
    EXPECT_EQ(window->ChildCount(), 2);
    EXPECT_EQ(window->Path(), "/Canvas/Window");
    ASSERT_NE(window->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(window->GetComponent<Probe>()->value, 7);
    EXPECT_EQ(window->GetComponent<Probe>()->awakened, 1);
    EXPECT_EQ(window->GetComponent<Probe>()->enabled, 1);
    // The single number 2 in the template spreads to all three axes.
    EXPECT_EQ(window->LocalScale(), glm::vec3(2.0f));

    // A relative path starts at the children, so it does not name the window itself.
    SceneObject* label = window->Find("Top/Button/Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Name(), "Label");
    // The first of two same-named children is the one a path takes.
    EXPECT_EQ(window->Find("Top"), window->Child(0));
    EXPECT_EQ(window->Find("Top/Missing"), nullptr);
    EXPECT_EQ(window->Find("Top/Button/Label/Deeper"), nullptr);
    EXPECT_EQ(window->Find(""), nullptr);

    // The copy keeps the template's active states; a relative find still reaches inactive objects.
    SceneObject* hidden = window->Find("Top/Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->ActiveSelf());
    // Inner is active in its own right, but its parent Hidden is not, so the two flags differ.
    EXPECT_FALSE(window->Find("Top/Hidden/Inner")->ActiveInHierarchy());
    EXPECT_TRUE(window->Find("Top/Hidden/Inner")->ActiveSelf());

    // Scene-wide lookups see active objects only.
    EXPECT_EQ(scene.Find("Label"), label);
    EXPECT_EQ(scene.Find("/Canvas/Window/Top/Button/Label"), label);
    EXPECT_EQ(scene.Find("Canvas/Window/Top/Button"), label->Parent());
    EXPECT_EQ(scene.Find("Inner"), nullptr);
    EXPECT_EQ(scene.Find("/Canvas/Window/Top/Hidden"), nullptr);
    EXPECT_EQ(scene.Find("/Nowhere/Window"), nullptr);
    EXPECT_EQ(scene.FindWithTag("GuiCamera"), window);

    // World positions follow the scaled parent.
    EXPECT_EQ(label->Parent()->Position(), glm::vec3(1 + 3 * 2, 2, 0));
}

TEST(SceneTemplate, RefusesMalformedTemplatesAndLeavesOutUnknownComponents) {
    // In order: a root that is no object, no name, children that are no array, a position that is
    // too short, a component without a type, and an active flag that is no boolean.
    const char* bad[] = {
        R"([1, 2])",
        R"({"active": true})",
        R"({"name": "A", "children": {"name": "B"}})",
        R"({"name": "A", "transform": {"position": [1]}})",
        R"({"name": "A", "components": [{"settings": {}}]})",
        R"({"name": "A", "active": "yes"})",
    };
    for (const char* text : bad) {
        engine::log::Capture capture;
        EXPECT_FALSE(engine::ParseObjectTemplate(nlohmann::json::parse(text), "Bad").Ok()) << text;
        // The message must carry the template's name, so that a bad asset can be traced from the
        // log.
        EXPECT_TRUE(capture.Contains("template Bad")) << text;
    }

    RegisterProbe();
    engine::log::Capture capture;
    Scene scene;
    SceneObject* object = scene.Instantiate(Parse(R"({"name": "A", "components": [
        {"type": "Nope"}, {"type": "Probe", "settings": {"value": "seven"}}, {"type": "Probe", "settings": {"value": 1}}]})"));
    // Unlike a malformed template, a bad component costs only itself: of three, the unregistered
    // one and the one whose factory throws are dropped, and the object is still built.
    EXPECT_EQ(object->Components().size(), 1u);
    EXPECT_TRUE(capture.Contains("component type Nope is not registered"));
    EXPECT_TRUE(capture.Contains("bad settings"));
}

TEST(SceneTemplate, ARectGoesToTheRegisteredRectTransformFirst) {
    // Keeps the raw settings, so the test can see what the factory was handed.
    struct Rect : engine::ComponentOf<Rect> {
        nlohmann::json settings;
    };
    engine::ComponentRegistry::Instance().Register("RectTransform", [](const nlohmann::json& settings) {
        auto rect = std::make_unique<Rect>();
        rect->settings = settings;
        return rect;
    });
    RegisterProbe();
    Scene scene;
    SceneObject* object =
        scene.Instantiate(Parse(R"({"name": "Panel", "rect": {"anchorMin": [0, 0], "size": [100, 50]},
        "components": [{"type": "Probe", "settings": {"value": 2}}]})"));
    ASSERT_EQ(object->Components().size(), 2u);
    // The rect stands outside the component list in the template, yet its component has to come
    // first, ahead of the probe.
    auto* rect = dynamic_cast<Rect*>(object->Components()[0].get());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->settings["size"][0], 100);
}

TEST(SceneTemplate, ARectWithoutARectTransformIsLeftOutWithALoggedError) {
    // A factory may return null; the object must then come out without the component instead of
    // holding a null entry.
    engine::ComponentRegistry::Instance().Register(
        "RectTransform", [](const nlohmann::json&) -> std::unique_ptr<engine::Component> { return nullptr; });
    engine::log::Capture capture;
    Scene scene;
    SceneObject* object = scene.Instantiate(Parse(R"({"name": "Panel", "rect": {"size": [100, 50]}})"));
    EXPECT_TRUE(object->Components().empty());
    EXPECT_TRUE(capture.Contains("the rect of /Panel left out"));
    // The factory that returns null sits in the shared registry, so the engine setup runs again
    // before later tests.
    engine::SetUpEngineLayers();
}

TEST(SceneTemplate, NestingBeyondTheLimitIsRefused) {
    nlohmann::json node = {{"name", "leaf"}};
    for (int i = 0; i < 80; ++i) {
        // Each pass wraps the node in a new parent, which gives 81 levels in the end. json::array
        // keeps the children an array, since braces around a single value can be read as a plain
        // copy.
        node = {{"name", "n"}, {"children", nlohmann::json::array({node})}};
    }
    engine::log::Capture capture;
    EXPECT_FALSE(engine::ParseObjectTemplate(node, "Deep").Ok());
}

TEST(SceneDestroy, IsDeferredToTheEndOfTheFrameAndHarmlessTwice) {
    Scene scene;
    int destroyed = 0;
    SceneObject* root = scene.Create("Root");
    SceneObject* child = scene.Create("Child", root);
    root->AddComponent<Probe>()->destroyed = &destroyed;
    child->AddComponent<Probe>()->destroyed = &destroyed;
    // Handles are used because the raw pointers dangle after the flush.
    Handle<SceneObject> rootHandle(root);
    Handle<SceneObject> childHandle(child);

    // The child is reached twice, by its own mark and through its root, and the root is marked
    // twice, yet the count must end at 2.
    child->Destroy();
    root->Destroy();
    root->Destroy();
    EXPECT_TRUE(root->Destroying());
    EXPECT_EQ(scene.Find("Root"), root) << "still there until the end of the frame";
    EXPECT_EQ(destroyed, 0);

    scene.FlushDestroyed();
    EXPECT_EQ(destroyed, 2) << "each component hears OnDestroy exactly once";
    EXPECT_EQ(rootHandle.Get(), nullptr);
    EXPECT_EQ(childHandle.Get(), nullptr);
    EXPECT_TRUE(scene.Roots().empty());

    // A flush with nothing marked must change nothing.
    scene.FlushDestroyed();
    EXPECT_EQ(destroyed, 2);
}

// B is marked only while the flush is already destroying A, so a flush that walked a list fixed at
// its start would leave B behind.
TEST(SceneDestroy, ObjectsMarkedDuringOnDestroyGoInTheSameFlush) {
    struct Chain : engine::ComponentOf<Chain> {
        Handle<SceneObject> next;
        void OnDestroy() override {
            // The handle reads null if the next object is already gone, which makes the call
            // optional.
            if (SceneObject* object = next.Get()) {
                object->Destroy();
            }
        }
    };
    Scene scene;
    SceneObject* a = scene.Create("A");
    SceneObject* b = scene.Create("B");
    a->AddComponent<Chain>()->next = b;
    a->Destroy();
    scene.FlushDestroyed();
    EXPECT_TRUE(scene.Roots().empty());
}

TEST(SceneHandle, ReadsNullAfterDestructionEvenWhenTheSlotIsReused) {
    Scene scene;
    SceneObject* first = scene.Create("First");
    const std::uint32_t slot = first->HandleIndex();
    Handle<SceneObject> handle(first);
    EXPECT_EQ(handle.Get(), first);
    first->Destroy();
    scene.FlushDestroyed();
    EXPECT_FALSE(handle);

    // The freed slot goes to the next object; the old handle must not see it.
    SceneObject* second = scene.Create("Second");
    // Shows that the slot really was reused; without this the next check would prove little.
    EXPECT_EQ(second->HandleIndex(), slot);
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_EQ(Handle<SceneObject>(second).Get(), second);
    EXPECT_EQ(Handle<SceneObject>().Get(), nullptr);

    Handle<Probe> component(second->AddComponent<Probe>());
    EXPECT_NE(component.Get(), nullptr);
    // Clear takes effect at once, with no flush, and handles to components go null as well as
    // those to objects.
    scene.Clear();
    EXPECT_EQ(component.Get(), nullptr);
}

TEST(SceneObjects, DuplicateCopiesTheTreeAndComponents) {
    Scene scene;
    SceneObject* original = scene.Create("Item");
    original->AddComponent<Probe>()->value = 3;
    scene.Create("Icon", original)->SetActive(false);
    original->SetLocalPosition({4, 5, 0});

    // The copy goes under its own source, so the source gains a child during the call. Copying
    // that child too would never end, hence the count of 1 below: only Icon.
    SceneObject* copy = scene.Instantiate(*original, original);
    ASSERT_NE(copy, original);
    EXPECT_EQ(copy->Parent(), original);
    EXPECT_EQ(copy->Name(), "Item");
    EXPECT_EQ(copy->ChildCount(), 1) << "the copy was made from the tree as it stood";
    EXPECT_FALSE(copy->Find("Icon")->ActiveSelf());
    ASSERT_NE(copy->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Probe>()->Owner(), copy);
    EXPECT_EQ(copy->GetComponent<Probe>()->value, 3);
    // Changing the copy must leave the original at 3, which shows that the component is not
    // shared.
    copy->GetComponent<Probe>()->value = 9;
    EXPECT_EQ(original->GetComponent<Probe>()->value, 3);
    copy->SetName("Renamed");
    EXPECT_EQ(original->Find("Renamed"), copy);
}

TEST(SceneObjects, ChildrenKeepTheirOrderAndSiblingIndex) {
    Scene scene;
    SceneObject* root = scene.Create("Root");
    SceneObject* a = scene.Create("A", root);
    SceneObject* b = scene.Create("B", root);
    SceneObject* c = scene.Create("C", root);
    EXPECT_EQ(c->SiblingIndex(), 2);
    // The order runs A B C, then C A B, then C B A once A goes last. Index 99 is past the end and
    // is held to the last place, which gives C A B.
    c->SetAsFirstSibling();
    EXPECT_EQ(root->Child(0), c);
    EXPECT_EQ(a->SiblingIndex(), 1);
    a->SetAsLastSibling();
    EXPECT_EQ(root->Child(2), a);
    b->SetSiblingIndex(99);
    EXPECT_EQ(root->Child(2), b);
    EXPECT_EQ(root->Child(3), nullptr);

    engine::log::Capture capture;
    // Accepting this would close a loop, and a walk up the parents would never reach a root.
    root->SetParent(a);
    EXPECT_EQ(root->Parent(), nullptr) << "an object cannot go under its own child";
}

TEST(SceneObjects, ActiveInHierarchyFollowsParentsAndTellsComponents) {
    Scene scene;
    SceneObject* root = scene.Create("Root");
    SceneObject* child = scene.Create("Child", root);
    Probe* probe = child->AddComponent<Probe>();
    // The object is active, so adding the component enables it at once.
    EXPECT_EQ(probe->enabled, 1);
    root->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_EQ(probe->enabled, 0);
    // The child is already inactive through its root, so switching it off itself must not send a
    // second OnDisable.
    child->SetActive(false);
    root->SetActive(true);
    // The root is on again, but the child's own flag is still off.
    EXPECT_EQ(probe->enabled, 0);
    child->SetActive(true);
    EXPECT_EQ(probe->enabled, 1);

    SceneObject* off = scene.Create("Off");
    off->SetActive(false);
    // Moving under an inactive parent disables the component just as switching the parent off
    // does.
    child->SetParent(off);
    EXPECT_EQ(probe->enabled, 0);
}

TEST(SceneObjects, WorldTransformsComposeAndSetParentCanKeepThem) {
    Scene scene;
    SceneObject* parent = scene.Create("Parent");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalEulerAngles({0, 0, 90});
    parent->SetLocalScale({2, 2, 1});
    SceneObject* child = scene.Create("Child", parent);
    child->SetLocalPosition({1, 0, 0});
    // The local point (1, 0, 0) is scaled to (2, 0, 0), turned by 90 degrees to (0, 2, 0), then
    // moved to (10, 2, 0).
    const glm::vec3 world = child->Position();
    EXPECT_NEAR(world.x, 10.0f, 1e-5f);
    EXPECT_NEAR(world.y, 2.0f, 1e-5f);

    // Takes a world position, so the parent's transform has to be undone: the local position
    // becomes (0, 5, 0).
    child->SetPosition({0, 0, 0});
    EXPECT_NEAR(glm::length(child->Position()), 0.0f, 1e-5f);

    child->SetLocalPosition({1, 0, 0});
    // With true the world placement is kept, so the parent's scale of 2 moves into the child's own
    // scale.
    child->SetParent(nullptr, true);
    EXPECT_NEAR(child->Position().x, 10.0f, 1e-5f);
    EXPECT_NEAR(child->Position().y, 2.0f, 1e-5f);
    EXPECT_NEAR(child->LocalScale().x, 2.0f, 1e-5f);
}

TEST(SceneObjects, EntrySwitchKeepsPersistentRootsOnly) {
    Scene scene;
    SceneObject* services = scene.Create("Services");
    // Set on the child, but it is the root that counts as persistent, so the whole tree under
    // Services stays.
    scene.Create("Child", services)->SetPersistent(true);
    scene.Create("Lobby");
    scene.DestroyNonPersistent();
    scene.FlushDestroyed();
    ASSERT_EQ(scene.Roots().size(), 1u);
    EXPECT_EQ(scene.Roots()[0].get(), services);
    EXPECT_TRUE(services->Persistent());
}

} // namespace
