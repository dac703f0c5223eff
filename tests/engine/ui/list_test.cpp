/*
 * Exercises ListView together with ScrollRect, Mask and the layout components: which items are
 * shown, how item objects are reused, snapping, gliding, springing back and the wheel. MakeList
 * builds the view and its templates, and the callback given to Init supplies an item whenever the
 * list needs one. Movement over time comes from FrameLoop, whose fake clock advances 1/60 s per
 * frame, so frame counts stand for fixed times. ContentY grows as the list scrolls down.
 */
#include "UiScene.h"

#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/input/Input.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"

#include <nlohmann/json.hpp>

namespace {

class ListTest : public UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        engine::FrameLoop::Instance().SetClock(std::make_unique<engine::FakeClock>(1.0 / 60.0));
    }
    // A 200 x 300 view whose content holds the templates: "Row" 200 x 100, "Header" 200 x 40 and
    // "Note", whose height follows its wrapped text.
    engine::ListView* MakeList(bool snap = false, bool horizontal = false) {
        engine::SceneObject* view = Box("List", canvasObject, {200, 300});
        view->AddComponent<engine::Mask>();
        engine::SceneObject* content = Box("Content", view, {200, 0}, {}, false);
        Box("Row", content, {200, 100});
        Box("Header", content, {200, 40});
        engine::SceneObject* note = Box("Note", content, {200, 10}, {}, false);
        note->AddComponent(engine::Text::FromSettings({{"fontSize", 20}, {"alignment", "left"}}));
        note->AddComponent(engine::ContentSizeFitter::FromSettings({{"verticalFit", "preferred"}}));
        // The templates and Content have to exist by now, because the scroll rect and the list are
        // told about them by name.
        view->AddComponent(engine::ScrollRect::FromSettings({{"content", "Content"}}));
        return static_cast<engine::ListView*>(view->AddComponent(engine::ListView::FromSettings(
            {{"templates", {"Row", "Header", "Note"}}, {"snap", snap}, {"horizontal", horizontal}})));
    }
    // Rows only, named after their index.
    void Rows(engine::ListView* list, int count) {
        list->Init(count, [this](engine::ListView& view, int index) {
            engine::SceneObject* item = view.NewItem("Row");
            item->SetName("Row" + std::to_string(index));
            // Counts how often the list asks for an item, so a test can reset it and see how many
            // items a call refilled.
            ++filled;
            return item;
        });
    }
    engine::ScrollRect* ScrollOf(engine::ListView* list) {
        return list->Owner()->GetComponent<engine::ScrollRect>();
    }
    float ContentY(engine::ListView* list) { return ScrollOf(list)->Content()->AnchoredPosition().y; }
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine::FrameLoop::Instance().RunFrame();
        }
    }
    // A drag as a finger makes it, a move per frame, then the release.
    void Swipe(glm::vec2 from, glm::vec2 by, int frames) {
        engine::EventSystem& events = engine::EventSystem::Instance();
        events.Process({{engine::PointerPhase::Down, 0, from, {}}});
        for (int i = 1; i <= frames; ++i) {
            events.Process(
                {{engine::PointerPhase::Drag, 0, from + by * (static_cast<float>(i) / frames), {}}});
            Frames(1);
        }
        events.Process({{engine::PointerPhase::Up, 0, from + by, {}}});
    }
    // Both ends are included; a last below first gives an empty list.
    std::vector<int> Range(int first, int last) {
        std::vector<int> out;
        for (int i = first; i <= last; ++i) {
            out.push_back(i);
        }
        return out;
    }
    int filled = 0;
};

TEST_F(ListTest, ShowsOnlyVisibleRowsAndRecyclesThem) {
    engine::ListView* list = MakeList();
    Rows(list, 20);
    // The view is 300 high and a row 100, so three rows fill it. The content is as high as the
    // whole list, 20 * 100, although few rows exist as objects.
    EXPECT_EQ(list->ShownIndices(), Range(0, 2));
    auto* content = list->Owner()->Find("Content")->GetComponent<engine::RectTransform>();
    EXPECT_FLOAT_EQ(content->Height(), 2000.0f);
    EXPECT_FALSE(list->Owner()->Find("Content/Row")->ActiveSelf()) << "the template itself stays hidden";

    list->ScrollToIndex(10);
    EXPECT_EQ(list->ShownIndices(), Range(10, 12));
    // Six different rows have been shown by now, so at most 4 objects means that some were used
    // again.
    EXPECT_LE(list->CreatedCount(), 4) << "rows scrolled out were reused";
    ASSERT_NE(list->ShownItem(10), nullptr);
    EXPECT_EQ(list->ShownItem(10)->Name(), "Row10");
    EXPECT_EQ(list->ShownItem(10)->GetComponent<engine::ListViewItem>()->Index(), 10);
    // The row at the top of the view sits at the view's top edge.
    EXPECT_NEAR(list->ShownItem(10)->GetComponent<engine::RectTransform>()->WorldMax().y, 150.0f, 1e-3f);

    list->ScrollToIndex(19);
    // The content can scroll by at most 2000 - 300 = 1700, which puts row 17 at the top. Row 19
    // can't get there, and the normalized position is 0 at the bottom.
    EXPECT_EQ(list->ShownIndices(), Range(17, 19)) << "the last row cannot leave a gap below it";
    EXPECT_NEAR(ScrollOf(list)->NormalizedPosition().y, 0.0f, 1e-4f);

    list->SetItemCount(2);
    EXPECT_EQ(list->ShownIndices(), Range(0, 1));
    filled = 0;
    list->RefreshAllShownItems();
    EXPECT_EQ(filled, 2);
    // A negative count acts as an empty list.
    list->SetItemCount(-5);
    EXPECT_TRUE(list->ShownIndices().empty());
}

TEST_F(ListTest, TemplatesOfDifferentSizesShareOneList) {
    engine::ListView* list = MakeList();
    const std::string longNote(120, 'x');
    // Headers before every fourth item, wrapped notes after them, rows elsewhere.
    list->Init(40, [&](engine::ListView& view, int index) {
        if (index % 4 == 0) {
            return view.NewItem("Header");
        }
        if (index % 4 == 1) {
            engine::SceneObject* note = view.NewItem("Note");
            note->GetComponent<engine::Text>()->SetText("A note that wraps over several lines " + longNote);
            return note;
        }
        return view.NewItem("Row");
    });
    EXPECT_FLOAT_EQ(list->ItemSize(0), 40.0f);
    EXPECT_GT(list->ItemSize(1), 48.0f) << "the note grew to its wrapped text";
    // Starts add up the real sizes: the header's 40 plus the note's height after its text was set.
    EXPECT_FLOAT_EQ(list->ItemStart(2), 40.0f + list->ItemSize(1));
    for (int index : list->ShownIndices()) {
        const auto* marker = list->ShownItem(index)->GetComponent<engine::ListViewItem>();
        EXPECT_EQ(marker->TemplateName(), index % 4 == 0 ? "Header" : index % 4 == 1 ? "Note" : "Row");
    }

    // Far down, then back: every item shows at its own start, whatever template it reuses.
    list->ScrollToIndex(30);
    EXPECT_EQ(list->ShownIndices().front(), 30);
    list->ScrollToIndex(5);
    for (int index : list->ShownIndices()) {
        const auto* rect = list->ShownItem(index)->GetComponent<engine::RectTransform>();
        // The view's top edge is at 150, so the left side is how far the item lies below it. That
        // must equal the item's distance from item 5, which was scrolled to the top.
        EXPECT_NEAR(150.0f - rect->WorldMax().y, list->ItemStart(index) - list->ItemStart(5), 1e-3f) << index;
    }
}

TEST_F(ListTest, ASnappingListSettlesWithTheNearestItemCentred) {
    engine::ListView* list = MakeList(true);
    Rows(list, 20);
    std::vector<int> targets;
    int snapped = -1;
    list->OnSnapTargetChanged().AddListener([&](int index) { targets.push_back(index); });
    list->OnSnapped().AddListener([&](int index) { snapped = index; });
    Frames(1);
    // Row 1 is centred on the view's middle once row 0's top is 50 above the view.
    Swipe(Screen(0, 0), {0, 290}, 10);
    EXPECT_GT(targets.size(), 2u) << "the target changes while dragging";
    Frames(120);
    ASSERT_GE(snapped, 0);
    EXPECT_EQ(snapped, list->NearestIndex());
    EXPECT_NEAR(list->DistanceToSnapCenter(snapped), 0.0f, 0.5f);
    // The next item's centre lies one row height, 100, further on; a wrong scale or sign in the
    // distance would show here.
    EXPECT_NEAR(list->DistanceToSnapCenter(snapped + 1), 100.0f, 0.5f);
    // The last target announced during the movement is the item the list settles on.
    EXPECT_EQ(targets.back(), snapped);

    list->SnapTo(7);
    Frames(60);
    EXPECT_EQ(snapped, 7);
    EXPECT_NEAR(list->DistanceToSnapCenter(7), 0.0f, 0.5f);
}

TEST_F(ListTest, ReleasedContentGlidesToAStopAndSpringsBackFromAnEdge) {
    engine::ListView* list = MakeList();
    Rows(list, 50);
    Frames(1);
    Swipe(Screen(0, -100), {0, 300}, 5);
    const float released = ContentY(list);
    // The finger moves 60 per frame. The first step just begins the drag, so 300 - 60 = 240
    // arrives at the content.
    EXPECT_NEAR(released, 240.0f, 1.0f) << "the drag starts once the finger has moved its first step";
    Frames(1);
    const float glide = ContentY(list) - released;
    EXPECT_GT(glide, 10.0f) << "the release keeps the finger's speed";
    Frames(300);
    const float stopped = ContentY(list);
    EXPECT_GT(stopped, released + 5 * glide);
    // Compared exactly: the glide has to end with a speed of zero and not creep on. The content
    // could scroll to 5000 - 300 = 4700, so no edge stopped it.
    EXPECT_EQ(ScrollOf(list)->Velocity(), glm::vec2(0.0f));
    Frames(10);
    EXPECT_EQ(ContentY(list), stopped);

    // Pulled down past the top it stretches less than the finger moved, then returns to the edge.
    list->ScrollToIndex(0);
    Swipe(Screen(0, 0), {0, -200}, 5);
    // Negative means that the content was pulled below its resting place at the top. One second of
    // frames then brings it back to 0.
    EXPECT_LT(ContentY(list), -20.0f);
    EXPECT_GT(ContentY(list), -200.0f);
    Frames(60);
    EXPECT_NEAR(ContentY(list), 0.0f, 1e-3f);
    EXPECT_EQ(ScrollOf(list)->Velocity(), glm::vec2(0.0f));
}

TEST_F(ListTest, TheWheelScrollsTheListUnderThePointer) {
    engine::ListView* list = MakeList();
    Rows(list, 20);
    engine::EventSystem& events = engine::EventSystem::Instance();
    // Process takes pointer events as well, so the vector's type is spelled out to select the
    // wheel version. Two steps move 80, which is 40 per step, and no frame has to run for it.
    events.Process(std::vector<engine::WheelEvent>{{Screen(0, 0), {0.0f, -2.0f}}});
    EXPECT_FLOAT_EQ(ContentY(list), 80.0f) << "two steps towards the user";
    // Five steps back would be 200, but the list is just 80 down, so it stops at 0.
    events.Process(std::vector<engine::WheelEvent>{{Screen(0, 0), {0.0f, 5.0f}}});
    EXPECT_FLOAT_EQ(ContentY(list), 0.0f) << "never past the top";
    // The view spans -100 to 100, so 300 is beside it. Over the list this same turn would scroll
    // to 80.
    events.Process(std::vector<engine::WheelEvent>{{Screen(300, 0), {0.0f, -2.0f}}});
    EXPECT_FLOAT_EQ(ContentY(list), 0.0f) << "beside the list nothing moves";
}

} // namespace
