/*
 * Drives the red-dot badge and the info bubble inside a bare host window, with a hand-written tree
 * node standing behind the badges. The fixture writes the window's layout and shows the window
 * before the test body runs. From then on the test changes the node's value, and the listeners
 * registered on the node carry each change to what is on screen. The widgets are destroyed at the
 * end so that the node can be seen to hold no listener.
 */
#include "DialogFixture.h"

#include "engine/ui/Controls.h"
#include "ui/core/InfoBubbleWidget.h"
#include "ui/core/RedotWidget.h"

#include <map>

namespace {

class Host : public UIWindow {
public:
    // Matches the folder in the layout path that SetUp writes; change the two together.
    std::string UIPath() const override { return "Test/"; }
};

class Node : public IRedotTreeNode {
public:
    int Value() const override { return value; }
    int AddListener(std::function<void(int)> listener) override {
        // Keys start at 1 and are not handed out again after a removal, so a stale key cannot
        // erase a newer listener.
        listeners[++next] = std::move(listener);
        return next;
    }
    void RemoveListener(int key) override { listeners.erase(key); }
    void Set(int count) {
        // Stored before the calls, so a listener that reads Value() already sees the new count. A
        // listener must not remove itself from inside the loop, since erasing the current entry
        // would break the iteration.
        value = count;
        for (auto& [key, listener] : listeners) {
            listener(count);
        }
    }
    int value = 0;
    int next = 0;
    std::map<int, std::function<void(int)>> listeners;
};

class WidgetTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The layout has to exist before ShowWindow asks for the window.
        WriteLayout("Prefab/UI/Test/Host", WindowLayout("Host", "#2A3452FF", 640, 900));
        host = UIMgr::Instance().ShowWindow<Host>();
        ASSERT_NE(host, nullptr);
        Frames(30);
    }
    Host* host = nullptr;
};

TEST_F(WidgetTest, ARedDotShowsItsCountOrABareDotAndForgetsItsNodeWhenGone) {
    Node node;
    // Set directly, without calling listeners, so the "12" below can only come from Init reading
    // the node's current value.
    node.value = 12;
    auto* badge = host->CreateWidgetByResPath<RedotWidget>(RedotWidget::kLayout, host->FindChild("Panel"));
    ASSERT_NE(badge, nullptr);
    badge->Init(RedotType::ShowCount, &node);
    EXPECT_TRUE(badge->gameObject()->ActiveSelf());
    EXPECT_EQ(badge->gameObject()->Find("m_text_count")->GetComponent<engine::Text>()->GetText(), "12");
    node.Set(0);
    EXPECT_FALSE(badge->gameObject()->ActiveSelf());

    auto* dot = host->CreateWidgetByResPath<RedotWidget>(RedotWidget::kLayout, host->FindChild("Panel"));
    dot->Init(RedotType::ShowIcon, &node);
    node.Set(3);
    EXPECT_TRUE(dot->gameObject()->ActiveSelf());
    // The count stays hidden even though the value is 3, because this widget was set up as an
    // icon.
    EXPECT_FALSE(dot->gameObject()->Find("m_text_count")->ActiveSelf());
    EXPECT_EQ(dot->gameObject()->LocalScale(), glm::vec3(0.8f, 0.8f, 0.0f));
    dot->gameObject()->SetLocalPosition({200, 300, 0});
    badge->gameObject()->SetLocalPosition({-200, 300, 0});

    auto* bubble =
        host->CreateWidgetByResPath<InfoBubbleWidget>(InfoBubbleWidget::kLayout, host->FindChild("Panel"));
    ASSERT_NE(bubble, nullptr);
    // Anchored 40 units beyond the right limit of a 600-wide area: the body moves 40 left.
    const float right = 600.0f / 2.0f - bubble->transform()->Width() / 2.0f;
    bubble->gameObject()->SetLocalPosition({right + 40.0f, 0.0f, 0.0f});
    int dismissed = 0;
    bubble->Init(600, 800, 1001001, [&] { ++dismissed; });
    EXPECT_FLOAT_EQ(bubble->m_tf_PropGroup->LocalPosition().x, -40.0f);
    EXPECT_FLOAT_EQ(bubble->gameObject()->LocalPosition().x, right + 40.0f);
    EXPECT_EQ(bubble->m_text_Title->GetText(), "钻石");
    node.Set(5);
    Shoot(*host, "ui_widgets_zh.png");
    SetLanguage(DeviceLanguage::English);
    Shoot(*host, "ui_widgets_en.png");
    EXPECT_EQ(bubble->m_text_Title->GetText(), "Diamonds");

    // Below the lower limit: the root comes up so its lower edge is half its height inside.
    bubble->gameObject()->SetLocalPosition({0.0f, -500.0f, 0.0f});
    bubble->Init(600, 800, 1001001, [&] { ++dismissed; });
    const float h = bubble->transform()->Height();
    // For a bubble 200 high, the limit is -(400 - 100) = -300, and adding half the height puts the
    // root at -200.
    EXPECT_FLOAT_EQ(bubble->gameObject()->LocalPosition().y, -(800.0f / 2.0f - h / 2.0f) + h / 2.0f);
    bubble->m_btn_Mask->OnClick().Invoke();
    bubble->m_btn_Mask->OnClick().Invoke();
    // Init ran twice with a counting callback and the mask was clicked twice, so a count of 1
    // shows that neither callbacks nor clicks add up.
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(bubble->Visible());

    // A destroyed badge leaves its node; later changes reach nobody.
    badge->Destroy();
    dot->Destroy();
    EXPECT_TRUE(node.listeners.empty());
    node.Set(1);
}

} // namespace
