/*
 * Drives the three item cells, ItemEquipWidget, EquipmentItem and EquipmentItemWidget, inside a
 * plain host window and reads the result back from their parts. A test shows an item, sets a merge
 * state or presses a button, then compares texts, sprite names and which parts are active. The
 * first two cells expose the same ItemCellParts, so one set of checks can cover both. Callbacks
 * count or collect what they receive, which lets the tests prove that something ran once, or not
 * at all.
 */
#include "DialogFixture.h"

#include "engine/anim/Animator.h"
#include "engine/ui/Controls.h"
#include "meta/EquipmentHelper.h"
#include "ui/core/EquipmentItem.h"
#include "ui/core/EquipmentItemWidget.h"
#include "ui/core/ItemEquipWidget.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using GameModule::EquipmentStructInfo;
using GameModule::PropQuality;

constexpr int kPistol = 3001001;  // equipment, weapon slot
constexpr int kJudge = 3101001;   // S-grade equipment, weapon slot
constexpr int kGold = 1001002;    // currency
constexpr int kDrawing = 2002003; // prop

class Host : public UIWindow {
public:
    std::string UIPath() const override { return "Test/"; }
};

// A handle that points at nothing counts as hidden, so a false result alone does not prove that
// the layout has the part. A part under an inactive parent is hidden too.
bool Shown(const engine::Handle<engine::SceneObject>& part) {
    return part.Get() != nullptr && part.Get()->ActiveInHierarchy();
}
template <typename T> bool Shown(const engine::Handle<T>& part) {
    return part.Get() != nullptr && part.Get()->Owner()->ActiveInHierarchy();
}
std::string TextOf(const engine::Handle<engine::Text>& part) {
    return part.Get() == nullptr ? "<none>" : part.Get()->GetText();
}
// Missing image and missing sprite both give "", so a comparison with a real sprite name fails in
// either case.
std::string SpriteOf(const engine::Handle<engine::UiImage>& part) {
    const engine::UiImage* image = part.Get();
    return image == nullptr || image->GetSprite() == nullptr ? "" : image->GetSprite()->name;
}

// Opens a host window for each test; the cells are created under its "Panel" child.
class ItemCellTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The layout must exist before ShowWindow, which finds it from UIPath() and the class
        // name: "Prefab/UI/" + "Test/" + "Host".
        WriteLayout("Prefab/UI/Test/Host", WindowLayout("Host", "#2A3452FF", 700, 900));
        host = UIMgr::Instance().ShowWindow<Host>();
        ASSERT_NE(host, nullptr);
        Frames(30);
    }
    // Each call adds another cell under the same panel, so a test can start from an untouched one
    // without reopening the host.
    ItemEquipWidget* Cell(const char* layout = ItemEquipWidget::kPanelLayout) {
        return host->CreateWidgetByResPath<ItemEquipWidget>(layout, host->FindChild("Panel"));
    }
    // This cell is a component already placed on the layout's root, so it is looked up there and
    // not created as a widget of the host. Null when the layout cannot be built or its root lacks
    // the component.
    EquipmentItem* DialogCell() {
        engine::SceneObject* root = InstantiateLayout(EquipmentItem::kLayout, host->FindChild("Panel"));
        return root == nullptr ? nullptr : root->GetComponent<EquipmentItem>();
    }
    Host* host = nullptr;
};

// What a cell should look like after ShowItemData. One flag, marker, stands for both posIcon and
// posBg, which have to appear together.
struct Look {
    std::string level;
    std::string count;
    bool grade;
    std::string gradeText;
    bool marker;
    bool super;
    bool wearTag;
};

TEST_F(ItemCellTest, TheMainCellShowsEquipmentWithItsMarksAndPropsWithTheirCount) {
    struct Case {
        const char* what;
        int id;
        int count;
        PropQuality quality;
        int level;
        Look look;
    };
    // Purple2 shows its grade "2" on the pistol but nothing on the prop, so the same quality is
    // tried on both kinds. The currency count 12345 is 12.345 thousand, cut to "x 12.3K"; the
    // pieces leave their count of 1 out.
    const Case cases[] = {
        {"white piece", kPistol, 1, PropQuality::White, 3, {"Lv.3", "", false, "", true, false, true}},
        {"graded piece", kPistol, 1, PropQuality::Purple2, 7, {"Lv.7", "", true, "2", true, false, true}},
        {"S piece", kJudge, 1, PropQuality::Yellow, 1, {"Lv.1", "", false, "", true, true, true}},
        {"currency", kGold, 12345, PropQuality::White, 1, {"", "x 12.3K", false, "", false, false, false}},
        {"prop", kDrawing, 3, PropQuality::Purple2, 1, {"", "x 3", false, "", false, false, false}},
    };
    for (const Case& c : cases) {
        // A new cell for each case, so no mark can be left over from the case before.
        ItemEquipWidget* cell = Cell();
        ASSERT_NE(cell, nullptr);
        cell->ShowItemData(c.id, c.count, c.quality, c.level, false);
        const ItemCellParts& parts = cell->Parts();
        EXPECT_EQ(TextOf(parts.level), c.look.level) << c.what;
        EXPECT_EQ(TextOf(parts.count), c.look.count) << c.what;
        EXPECT_EQ(Shown(parts.gradeFrame), c.look.grade) << c.what;
        EXPECT_EQ(TextOf(parts.gradeValue), c.look.gradeText) << c.what;
        EXPECT_EQ(Shown(parts.posIcon), c.look.marker) << c.what;
        EXPECT_EQ(Shown(parts.posBg), c.look.marker) << c.what;
        EXPECT_EQ(Shown(parts.super), c.look.super) << c.what;
        EXPECT_EQ(Shown(parts.wearTag), c.look.wearTag) << c.what;
        // Equipment rows are the ones with a level text, so the expected flag is derived from it.
        EXPECT_EQ(cell->ShowEquip(), c.look.level != "") << c.what;
    }
    ItemEquipWidget* piece = Cell();
    piece->ShowItemData(kPistol, 1, PropQuality::Blue, 1, false);
    EXPECT_EQ(SpriteOf(piece->Parts().posIcon), "Marker0");
    EXPECT_EQ(SpriteOf(piece->Parts().bgQuality), "quality_bg_2");
    EXPECT_EQ(SpriteOf(piece->Parts().itemIcon),
              std::to_string(GameModule::EquipmentHelper::GetIconID(kPistol, PropQuality::Blue)));

    // The tag is hidden by a scale of zero, which Shown() cannot see because it asks about
    // activity only; the test therefore reads the scale. Disabling comes first, to prove that a
    // later SetWearTag(true) does not undo it.
    piece->SetWearTagEnable(false);
    piece->SetWearTag(true);
    EXPECT_EQ(piece->Parts().wearTag.Get()->LocalScale().x, 0.0f) << "a disabled tag stays invisible";
}

TEST_F(ItemCellTest, PropsAlwaysPlayTheOpenAnimationEquipmentOnlyWhenAskedAndTheEndRunsOnce) {
    int ends = 0;
    ItemEquipWidget* prop = Cell();
    prop->InitCallBack([&ends] { ++ends; });
    prop->ShowItemData(kGold, 5, PropQuality::White, 1, false);
    Seconds(0.5);
    EXPECT_EQ(ends, 1) << "a prop opens even when not asked";

    // The clip's end event arrives through this component. Calling it by hand imitates a second
    // event without playing the clip again.
    auto* relay = prop->gameObject()->Find("m_btn_ClickPanel")->GetComponent<itemEquipmentAnimEvent>();
    ASSERT_NE(relay, nullptr);
    relay->EndAnimation();
    EXPECT_EQ(ends, 1) << "a second end event before a new callback runs nothing";

    ItemEquipWidget* piece = Cell();
    piece->InitCallBack([&ends] { ++ends; });
    piece->ShowItemData(kPistol, 1, PropQuality::White, 1, false);
    Seconds(0.5);
    EXPECT_EQ(ends, 1) << "an equipment opens only when asked";
    piece->ShowItemData(kPistol, 1, PropQuality::White, 1, true);
    // The two waits bracket the clip's end: after 0.1 s it is still running, after 0.3 s in all it
    // is over.
    Seconds(0.1);
    EXPECT_EQ(ends, 1) << "the open clip runs at two and a half times its speed, 0.2 s";
    Seconds(0.2);
    EXPECT_EQ(ends, 2);
    // An end uses up its callback, so a new one is needed before the replay; without it the count
    // would stay at 2.
    piece->InitCallBack([&ends] { ++ends; });
    piece->ShowItemData(kPistol, 1, PropQuality::White, 1, true);
    Seconds(0.4);
    EXPECT_EQ(ends, 3) << "replaying the clip ends once, not once per earlier play";
}

TEST_F(ItemCellTest, MergeStatesMaskTheCellAndOnlyTheDialogCellMasksAGradelessFrame) {
    struct Case {
        SynItemState state;
        bool synTag, mask, selected, locked;
    };
    // The same two cells go through these states in this order, so each state must also clear what
    // the one before it set: the frame of Selected has to be gone again in Mask.
    const Case cases[] = {
        {SynItemState::SynTip, true, false, false, false}, {SynItemState::Normal, false, false, false, false},
        {SynItemState::Locked, false, true, false, true},  {SynItemState::Selected, false, true, true, false},
        {SynItemState::Mask, false, true, false, false},
    };
    ItemEquipWidget* cell = Cell();
    EquipmentItem* dialogCell = DialogCell();
    ASSERT_NE(dialogCell, nullptr);
    cell->ShowItemData(kPistol, 1, PropQuality::White, 1, false);
    dialogCell->ShowEquipmentData({1, kPistol, 1, PropQuality::White});
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.state);
        cell->SetSynState(c.state, false);
        dialogCell->SetSynState(c.state, false);
        for (const ItemCellParts* parts : {&cell->Parts(), &dialogCell->Parts()}) {
            EXPECT_EQ(Shown(parts->synTag), c.synTag) << n;
            EXPECT_EQ(Shown(parts->mask), c.mask) << n;
            EXPECT_EQ(Shown(parts->selected), c.selected) << n;
            EXPECT_EQ(Shown(parts->locked), c.locked) << n;
            EXPECT_EQ(Shown(parts->maskPos), c.mask) << n << ": an equipment's marker is masked";
            EXPECT_FALSE(Shown(parts->wearTag)) << n;
        }
        EXPECT_FALSE(Shown(cell->Parts().maskGrade)) << n << ": white has no grade to mask";
        // Unlike the main cell, the dialog cell covers its grade frame along with the rest even
        // for this white piece.
        EXPECT_EQ(Shown(dialogCell->Parts().maskGrade), c.mask) << n;
    }
    cell->ShowItemData(kGold, 7, PropQuality::White, 1, false);
    cell->SetSynState(SynItemState::Mask, true);
    EXPECT_EQ(TextOf(cell->Parts().count), "x 7") << "the count stays with withCount";
    EXPECT_FALSE(Shown(cell->Parts().maskPos)) << "a prop has no marker to mask";
    // The same state with withCount false empties the count text.
    cell->SetSynState(SynItemState::Mask, false);
    EXPECT_EQ(TextOf(cell->Parts().count), "");
}

TEST_F(ItemCellTest, TheDialogCellReadsOwnedItemsKeepsItsIconWhenTheAtlasHasNoneAndReportsClicks) {
    auto& hub = GameModule::ModuleCenter::Instance();
    hub.AddEquipment(GameModule::EquipmentGetParam{kPistol, 1, PropQuality::Blue});
    // The first entry is taken to be the pistol just added, which holds while no other equipment
    // comes before it.
    const int uid = hub.EquipmentModule().GetEquipmentInfoDic().begin()->UID;
    hub.AddProp(kDrawing, 12345);

    EquipmentItem* cell = DialogCell();
    ASSERT_NE(cell, nullptr);
    std::vector<std::pair<int, EquipmentItemType>> clicks;
    const auto key =
        cell->Init([&clicks](int id, EquipmentItemType type, glm::vec3) { clicks.emplace_back(id, type); });
    // Read before any item is shown, because SetItemData replaces the sprite; it is the fallback
    // expected further down.
    const std::string layoutIcon = SpriteOf(cell->Parts().itemIcon);

    cell->SetItemData(kDrawing, EquipmentItemType::Material);
    EXPECT_EQ(TextOf(cell->Parts().count), "x 12.3K");
    EXPECT_FALSE(Shown(cell->Parts().posIcon));
    cell->SetItemData(uid, EquipmentItemType::Equipment);
    EXPECT_TRUE(cell->ShowEquip());
    EXPECT_EQ(TextOf(cell->Parts().level), "Lv.1");
    EXPECT_FALSE(Shown(cell->Parts().count));
    EXPECT_TRUE(Shown(cell->Parts().posIcon));
    EXPECT_FALSE(Shown(cell->Parts().grade));

    const std::string pistolIcon = SpriteOf(cell->Parts().itemIcon);
    // The picture stays, yet the cell remembers the new id: the click below reports uid + 100.
    cell->SetItemData(uid + 100, EquipmentItemType::Equipment);
    EXPECT_EQ(SpriteOf(cell->Parts().itemIcon), pistolIcon) << "a uid no longer owned leaves the cell";
    cell->ShowEquipmentData({1, 9999999, 1, PropQuality::Purple1});
    EXPECT_EQ(SpriteOf(cell->Parts().itemIcon), layoutIcon) << "no icon in the atlas: the layout's own";
    EXPECT_TRUE(Shown(cell->Parts().grade));

    cell->Owner()->Find("BgImg")->GetComponent<engine::Button>()->OnClick().Invoke();
    // The second press comes after the listener is removed, so exactly one click may be recorded.
    cell->ClearEvent(key);
    cell->Owner()->Find("BgImg")->GetComponent<engine::Button>()->OnClick().Invoke();
    EXPECT_EQ(clicks,
              (std::vector<std::pair<int, EquipmentItemType>>{{uid + 100, EquipmentItemType::Equipment}}));
}

TEST_F(ItemCellTest, ThePropListCellShowsNameAndCountAndClicksWithItsId) {
    auto* cell = host->CreateWidgetByResPath<EquipmentItemWidget>(EquipmentItemWidget::kLayout,
                                                                  host->FindChild("Panel"));
    ASSERT_NE(cell, nullptr);
    // Empty until the listener runs, so a press that reaches nobody fails the last comparison.
    std::optional<int> clicked;
    cell->Init([&clicked](int id, EquipmentItemType, glm::vec3 at) {
        clicked = id;
        EXPECT_EQ(at, glm::vec3(0.0f));
    });
    cell->ShowPropItemData(kGold, 12345);
    EXPECT_EQ(TextOf(cell->Parts().count), "x 12.3K");
    EXPECT_EQ(TextOf(cell->Parts().name), "金币");
    EXPECT_FALSE(Shown(cell->Parts().grade));
    EXPECT_FALSE(Shown(cell->Parts().posIcon));
    // The name already on show must change by itself; ShowPropItemData is not called again after
    // the switch.
    SetLanguage(DeviceLanguage::English);
    EXPECT_EQ(TextOf(cell->Parts().name), "Gold");
    cell->m_btn_ClickPanel->OnClick().Invoke();
    EXPECT_EQ(clicked, kGold);
}

} // namespace
