#include "UiScene.h"

#include "engine/ui/ListView.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"

namespace {

class ListTest : public UiScene {
protected:
    // A 200 x 300 view over `count` rows of 200 x 100.
    engine::ListView* MakeList(int count, bool snap = false) {
        engine::SceneObject* view = Box("List", canvasObject, {200, 300});
        view->AddComponent<engine::Mask>();
        engine::SceneObject* content = Box("Content", view, {200, 0}, {}, false);
        Box("Row", content, {200, 100});
        view->AddComponent(engine::ScrollRect::FromSettings({{"content", "Content"}}));
        auto* list = static_cast<engine::ListView*>(
            view->AddComponent(engine::ListView::FromSettings({{"template", "Row"}, {"snap", snap}})));
        list->SetOnGetItem([this](engine::SceneObject& item, int index) {
            item.SetName("Row" + std::to_string(index));
            ++filled;
        });
        list->SetItemCount(count);
        return list;
    }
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
    engine::ListView* list = MakeList(20);
    EXPECT_EQ(list->ShownIndices(), Range(0, 3));
    auto* content = list->Owner()->Find("Content")->GetComponent<engine::RectTransform>();
    EXPECT_FLOAT_EQ(content->Height(), 2000.0f);
    EXPECT_FALSE(list->Owner()->Find("Content/Row")->ActiveSelf()) << "the template itself stays hidden";

    list->ScrollToIndex(10);
    EXPECT_EQ(list->ShownIndices(), Range(10, 13));
    EXPECT_EQ(list->CreatedCount(), 4) << "rows scrolled out were reused";
    ASSERT_NE(list->ShownItem(10), nullptr);
    EXPECT_EQ(list->ShownItem(10)->Name(), "Row10");
    // The row at the top of the view sits at the view's top edge.
    EXPECT_NEAR(list->ShownItem(10)->GetComponent<engine::RectTransform>()->WorldMax().y, 150.0f, 1e-3f);

    list->ScrollToIndex(19);
    EXPECT_EQ(list->ShownIndices(), Range(17, 19)) << "the last row cannot leave a gap below it";
    EXPECT_NEAR(list->Owner()->GetComponent<engine::ScrollRect>()->NormalizedPosition().y, 0.0f, 1e-4f);

    list->SetItemCount(2);
    EXPECT_EQ(list->ShownIndices(), Range(0, 1));
    filled = 0;
    list->RefreshAllShownItems();
    EXPECT_EQ(filled, 2);
    list->SetItemCount(-5);
    EXPECT_TRUE(list->ShownIndices().empty());
}

TEST_F(ListTest, DraggingScrollsAndSnapsToARow) {
    engine::ListView* list = MakeList(20, true);
    int snapped = -1;
    list->OnSnapped().AddListener([&](int index) { snapped = index; });
    engine::EventSystem& events = engine::EventSystem::Instance();
    const glm::vec2 start = Screen(0, 0);
    events.Process({{engine::PointerPhase::Down, 0, start, {}},
                    {engine::PointerPhase::Drag, 0, start + glm::vec2(0, 60), {}},
                    {engine::PointerPhase::Drag, 0, start + glm::vec2(0, 260), {}}});
    EXPECT_EQ(list->ShownIndices().front(), 2);
    events.Process({{engine::PointerPhase::Up, 0, start + glm::vec2(0, 260), {}}});
    EXPECT_EQ(snapped, 3);
    EXPECT_EQ(list->NearestIndex(), 3);
    EXPECT_EQ(list->ShownIndices(), Range(3, 6));

    // Dragging down past the first row stops at the top.
    events.Process({{engine::PointerPhase::Down, 0, start, {}},
                    {engine::PointerPhase::Drag, 0, start - glm::vec2(0, 2000), {}},
                    {engine::PointerPhase::Up, 0, start - glm::vec2(0, 2000), {}}});
    EXPECT_EQ(snapped, 0);
    EXPECT_NEAR(list->Owner()->GetComponent<engine::ScrollRect>()->NormalizedPosition().y, 1.0f, 1e-4f);
}

} // namespace
