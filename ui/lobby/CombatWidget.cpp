/*
 * Runs the main battle tab: the current chapter, its energy price, the start button and the side
 * buttons that open other windows. Player, task, unlock and language changes arrive as events and
 * end in UpdateChapterInfo or UpdateBtnState, which read the modules afresh and rewrite the
 * controls. Starting a battle takes the energy first and then asks for the change of entry. Bus
 * subscriptions are kept in one list that OnDestroy clears, while button and language listeners
 * are tied to the widget's token.
 */
#include "ui/lobby/CombatWidget.h"

#include "config/lobby/ChapterTables.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "meta/AttributeBridgeManager.h"
#include "meta/FunctionUnlockMgr.h"
#include "meta/LobbyTables.h"
#include "meta/ModuleCenter.h"
#include "meta/RedotMgr.h"
#include "shell/DevTools.h"
#include "shell/GameEntryDefine.h"
#include "shell/GameEvents.h"
#include "shell/LocalizationMgr.h"
#include "shell/math/MathHelper.h"
#include "ui/core/GameUITool.h"
#include "ui/core/LobbyRedot.h"
#include "ui/core/PropRewardView.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UICommon.h"
#include "ui/core/UIMgr.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace GameUI {

namespace {

using GameConfig::Enum::TextSheet;
using GameModule::FunctionUnlockMgr;
using FunctionType = FunctionUnlockMgr::FunctionType;
using RedPathType = GameModule::RedotMgr::RedPathType;

// One name for three uses: the button, the jump in OnEnter and the visibility test. They have to
// agree, or the button could show for a window that does not open.
constexpr const char* kPatrolView = "PatrolView";

GameModule::PlayerModule& Player() {
    return GameModule::ModuleCenter::Instance().PlayerModule();
}

// Switches the button's whole node, so its children go with it. A button the layout lacks is
// passed over.
void SetShown(engine::Button* button, bool shown) {
    if (button != nullptr) {
        button->Owner()->SetActive(shown);
    }
}

// The developer gear grant: a spread of pieces over the qualities, enough to try every merge, and
// the drawings and materials that upgrades take.
struct TestPiece {
    int id;
    int level;
    GameModule::PropQuality quality;
    // How many copies of this piece are granted.
    int times;
};
// The 21 rows expand to 27 pieces, because some rows ask for two or three copies.
constexpr TestPiece kTestPieces[] = {
    {3001001, 1, GameModule::PropQuality::Yellow, 1},  {3001001, 5, GameModule::PropQuality::Purple2, 1},
    {3001002, 1, GameModule::PropQuality::White, 3},   {3001002, 1, GameModule::PropQuality::Green, 2},
    {3001002, 1, GameModule::PropQuality::Blue, 1},    {3001002, 5, GameModule::PropQuality::Blue, 1},
    {3001002, 5, GameModule::PropQuality::Purple, 1},  {3001003, 1, GameModule::PropQuality::White, 3},
    {3001003, 1, GameModule::PropQuality::Green, 2},   {3001003, 1, GameModule::PropQuality::Blue, 1},
    {3001003, 5, GameModule::PropQuality::Blue, 1},    {3001003, 5, GameModule::PropQuality::Purple, 1},
    {3002001, 1, GameModule::PropQuality::Green, 1},   {3002001, 5, GameModule::PropQuality::Purple, 1},
    {3003001, 1, GameModule::PropQuality::Purple1, 1}, {3003001, 5, GameModule::PropQuality::Yellow3, 1},
    {3004001, 1, GameModule::PropQuality::Yellow2, 1}, {3004001, 5, GameModule::PropQuality::Red, 1},
    {3005001, 1, GameModule::PropQuality::Blue, 1},    {3005001, 5, GameModule::PropQuality::Yellow, 1},
    {3001002, 5, GameModule::PropQuality::Yellow, 1},
};
// Pairs of prop id and count; OnTest2Click grants them all at White quality and level 1.
constexpr std::pair<int, int> kTestProps[] = {
    {2002001, 50}, {2002002, 50}, {2002003, 50}, {2002004, 50}, {2002005, 50},
    {2002006, 50}, {2004001, 6},  {2004002, 6},  {2004004, 6},  {2004005, 6},
};
// Charged for each simulated battle in place of the chapter's own price.
constexpr float kTestBattleEnergy = 5.0f;
// Passed to the random generator to bound the made-up survival time.
constexpr int kTestBattleTimes = 1800;

} // namespace

const UIChildren<CombatWidget>& CombatWidget::BoundChildren() {
    // The paths must match the layout's node names letter for letter, "RighttSide" included. A
    // member whose node is not found may stay null, which is why the methods test controls before
    // using them.
    static const UIChildren<CombatWidget> children{
        {"TopBtnGroup/SettingBtn/m_btn_Test1", &CombatWidget::m_btn_Test1},
        {"TopBtnGroup/MailBtn/m_btn_Test2", &CombatWidget::m_btn_Test2},
        {"BottomBtnGroup/m_btn_Start", &CombatWidget::m_btn_Start},
        {"BottomBtnGroup/m_btn_Start/m_text_EnegryCount", &CombatWidget::m_text_EnegryCount},
        {"CenterBtnGroup/m_text_Title", &CombatWidget::m_text_Title},
        {"CenterBtnGroup/m_text_Title/DescBg/m_text_Desc", &CombatWidget::m_text_Desc},
        {"CenterBtnGroup/m_btn_Chapter", &CombatWidget::m_btn_Chapter},
        {"CenterBtnGroup/m_btn_Chapter/m_img_ChapterIcon", &CombatWidget::m_img_ChapterIcon},
        {"CenterBtnGroup/m_btn_Chapter/m_btn_ChapterEffect", &CombatWidget::m_btn_ChapterEffect},
        {"CenterBtnGroup/m_go_TestEnterGame", &CombatWidget::m_go_TestEnterGame},
        {"CenterBtnGroup/m_go_TestEnterGame/m_btn_TestEnterGame", &CombatWidget::m_btn_TestEnterGame},
        {"CenterBtnGroup/m_go_TestEnterGame/m_text_TestEnterGameDesc",
         &CombatWidget::m_text_TestEnterGameDesc},
        {"CenterBtnGroup/m_go_TestEnterGame/m_go_TestEnterGameHot", &CombatWidget::m_go_TestEnterGameHot},
        {"CenterBtnGroup/m_go_TestEnterGame/m_go_TestEnterGameHot/m_text_TestEnterGameHot",
         &CombatWidget::m_text_TestEnterGameHot},
        {"CenterBtnGroup/centerPlane/Chest/m_btn_Chest", &CombatWidget::m_btn_Chest},
        {"CenterBtnGroup/centerPlane/Chest/m_tf_ChestHotRoot", &CombatWidget::m_tf_ChestHotRoot,
         BindKind::Rect},
        {"CenterBtnGroup/centerPlane/Chest/m_text_ChestDesc", &CombatWidget::m_text_ChestDesc},
        {"CenterBtnGroup/centerPlane/Patrol/m_btn_Patrol", &CombatWidget::m_btn_Patrol},
        {"CenterBtnGroup/centerPlane/Patrol/m_text_PatrolDesc", &CombatWidget::m_text_PatrolDesc},
        {"CenterBtnGroup/centerPlane/Patrol/m_go_PatrolHot", &CombatWidget::m_go_PatrolHot},
        {"CenterBtnGroup/centerPlane/Patrol/m_go_PatrolHot/m_text_PatrolHot",
         &CombatWidget::m_text_PatrolHot},
        {"SideBtnGroup/RighttSide/m_btn_mail", &CombatWidget::m_btn_mail},
        {"SideBtnGroup/RighttSide/m_btn_Task", &CombatWidget::m_btn_Task},
        {"SideBtnGroup/RighttSide/m_btn_signIn", &CombatWidget::m_btn_signIn},
        {"SideBtnGroup/RighttSide/m_btn_SevenTask", &CombatWidget::m_btn_SevenTask},
    };
    return children;
}

void CombatWidget::DeclareBindings() {
    UIBindings::Declare({"CombatWidget", kLayoutPath, UIBindings::Paths<CombatWidget>()});
}

void CombatWidget::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

// Wires clicks and the unlock event. Each listener is tied to the widget's token or kept in
// subscriptions, so none is left calling a destroyed tab.
void CombatWidget::OnRegisterEvent() {
    if (m_btn_Start != nullptr) {
        m_btn_Start->OnClick().AddListener([this] { OnStartGameClick(); }, Token());
    }
    // Each side button opens its window by name.
    const std::pair<engine::Button*, const char*> opens[] = {
        {m_btn_Chapter, "SelectChapterView"}, {m_btn_Chest, "ChapterChestView"}, {m_btn_Patrol, kPatrolView},
        {m_btn_signIn, "MainSignInView"},     {m_btn_Task, "MainTaskView"},      {m_btn_mail, "MainMailView"},
        {m_btn_SevenTask, "SevenDayView"},
    };
    for (const auto& [button, window] : opens) {
        if (button != nullptr) {
            // The name is copied into the listener, which lives on after this local array is gone.
            button->OnClick().AddListener(
                [name = std::string(window)] { UIMgr::Instance().ShowWindow(name); }, Token());
        }
    }
    subscriptions.push_back(engine::EventBus::Instance().Subscribe(
        GameDefine::EventDefine::Get().UpdateRedStateEvent, [this] { UpdateBtnState(); }));
    RegisterDevButtons();
}

// Shown and wired only in a run with --dev.
void CombatWidget::RegisterDevButtons() {
    const bool dev = DevTools::Enabled();
    // Set in both cases, so an ordinary run hides these controls even if the layout has them
    // switched on.
    SetShown(m_btn_Test1, dev);
    SetShown(m_btn_Test2, dev);
    if (m_go_TestEnterGame != nullptr) {
        m_go_TestEnterGame->SetActive(dev);
    }
    if (!dev) {
        return;
    }
    const std::pair<engine::Button*, std::function<void()>> actions[] = {
        {m_btn_Test1, [] { OnTest1Click(); }},
        {m_btn_Test2, [] { OnTest2Click(); }},
        {m_btn_TestEnterGame, [this] { OnTestEnterGameClick(); }},
    };
    for (const auto& [button, action] : actions) {
        if (button != nullptr) {
            button->OnClick().AddListener(action, Token());
        }
    }
}

// Wipes player, equipment and shop data at once, without asking.
void CombatWidget::OnTest1Click() {
    GameModule::ModuleCenter& hub = GameModule::ModuleCenter::Instance();
    hub.PlayerModule().TestClearPlayerData();
    hub.EquipmentModule().TestClearEquipmentData();
    hub.ShopModule().TestClearShopData();
}

// Grants the test gear in one call and the props one by one, then opens the reward window. A
// failed gear grant is only logged: the props still follow and the window still opens.
void CombatWidget::OnTest2Click() {
    std::vector<GameModule::EquipmentGetParam> pieces;
    for (const TestPiece& piece : kTestPieces) {
        // Repeats the entry, so a row with times 3 puts three equal pieces in the list.
        for (int i = 0; i < piece.times; ++i) {
            pieces.emplace_back(piece.id, piece.level, piece.quality);
        }
    }
    GameModule::EquipmentModule& equipment = GameModule::ModuleCenter::Instance().EquipmentModule();
    if (equipment.GetEquipment(pieces) != GameModule::ErrorCode::Success) {
        engine::log::Error("developer gear: a piece could not be granted");
    }
    for (const auto& [id, count] : kTestProps) {
        equipment.AddEquipmentProp(id, count, GameModule::PropQuality::White, 1,
                                   GameModule::ChangeReason::Normal);
    }
    UIMgr::Instance().ShowWindow<PropRewardView>();
}

// Pretends a battle was won: pays energy, draws a time and reports it to the player module,
// without entering a battle. Too little energy ends it with no message.
void CombatWidget::OnTestEnterGameClick() {
    GameModule::PlayerModule& player = Player();
    if (!player.Enegry().Cost(kTestBattleEnergy, GameModule::ChangeReason::Cost)) {
        return;
    }
    const int time = MathHelper::random.NextInt(kTestBattleTimes);
    engine::log::Warning("随机通关时间：{}", time);
    player.OnSurvival(player.GetChapter(), time, true);
    // Called directly because the field subscription in OnCreate reacts to Chapter alone, and a
    // new survival time for the same chapter would otherwise not show.
    UpdateChapterInfo();
}

// Sets up what lasts as long as the tab: the energy price, subscriptions and badges. The chapter
// texts are not written here but in OnEnter, or earlier if one of these events comes in.
void CombatWidget::OnCreate() {
    // Starts with a price of 0; UpdateChapterInfo puts in the chapter's real one. Paired with
    // Release in OnDestroy.
    energyWeight.Init(m_text_EnegryCount, GameModule::PlayerCurrencyType::Energy, 0);
    engine::EventBus& bus = engine::EventBus::Instance();
    subscriptions.push_back(bus.Subscribe(GameEvents::ModuleEvent::Get().PlayerOnFieldChange,
                                          [this](GameModule::PlayerFiled field, int) {
                                              // The event reports other player fields too, and
                                              // those change nothing in the chapter panel.
                                              if (field == GameModule::PlayerFiled::Chapter) {
                                                  UpdateChapterInfo();
                                              }
                                          }));
    subscriptions.push_back(bus.Subscribe(GameEvents::ModuleEvent::Get().TaskGroupStateChange,
                                          [this](int) { OnSevenTaskState(); }));
    // The title and description are composed strings, so a change of language means building them
    // again.
    LocalizationMgr::Instance().OnLanguageChanged().AddListener([this] { UpdateChapterInfo(); }, Token());
    const std::pair<engine::Button*, RedPathType> badges[] = {
        {m_btn_signIn, RedPathType::SignInBtn},
        {m_btn_Chest, RedPathType::ChapterChestBtn},
        {m_btn_Task, RedPathType::TaskBtn},
        {m_btn_SevenTask, RedPathType::ActivityBtn},
    };
    for (const auto& [button, id] : badges) {
        if (button != nullptr) {
            // The badge hangs on the button's own node and therefore hides along with the button.
            CreatRedPoint(*this, button->Owner(), static_cast<int>(id));
        }
    }
    // Run once by hand, since the unlock event reports later changes and not the state at
    // creation.
    UpdateBtnState();
}

void CombatWidget::OnDestroy() {
    // Dropped here because the bus handlers capture this widget and were given no token.
    subscriptions.clear();
    energyWeight.Release();
}

// Shows the tab and redraws the chapter at each entry. A navigation aimed at the patrol also opens
// its window on top, with no check of the unlock state here.
void CombatWidget::OnEnter(const ActionParam& param, bool) {
    Show(true);
    UpdateChapterInfo();
    if (param.type == ActionType::Navigate && param.navigateType == NavigateType::Patrol) {
        UIMgr::Instance().ShowWindow(kPatrolView);
    }
}

// Redraws icon, title, description and price from the player's chapter. It can be called at any
// time and as often as wanted, since it keeps no state of its own.
void CombatWidget::UpdateChapterInfo() {
    GameModule::PlayerModule& player = Player();
    const int chapter = player.GetChapter();
    const GameModule::ChapterMain* row = GameModule::LobbyTables().TbChapterMain().GetOrDefault(chapter);
    // Returns before touching a control, so the previous chapter's display stays whole instead of
    // being half replaced.
    if (row == nullptr) {
        engine::log::Error("combat tab: chapter {} has no row", chapter);
        return;
    }
    if (m_img_ChapterIcon != nullptr) {
        m_img_ChapterIcon->SetSprite(
            engine::Assets::Instance().LoadSprite(kChapterAtlas, std::to_string(row->SourceID)));
        // Chapter pictures may differ in size, so the image is fitted to each new sprite.
        m_img_ChapterIcon->SetNativeSize();
    }
    const LocalizationMgr& texts = LocalizationMgr::Instance();
    if (m_text_Title != nullptr) {
        m_text_Title->SetText(std::to_string(chapter) + "." + texts.GetText(row->Title, TextSheet::Common));
    }
    if (m_text_Desc != nullptr) {
        // With GetRealUnLockChapter at 3, chapter 2 reads as cleared, while chapter 3 shows the
        // best survival time so far.
        if (chapter < player.GetRealUnLockChapter()) {
            m_text_Desc->SetText(texts.GetText("已通关", TextSheet::Common));
        } else {
            m_text_Desc->SetText(texts.GetText("最高生存时间：", TextSheet::UI) +
                                 GameUITool::FormatTime(player.GetSurvivalTime(), false, false));
        }
    }
    // The same row field is charged in OnStartGameClick, so the price shown and the price paid
    // agree.
    energyWeight.ShowCount(row->Enegry);
}

// Checks come first and payment second; the battle is set up only after both. Nothing is paid when
// the chapter has no row, and nothing is started when the payment is refused.
void CombatWidget::OnStartGameClick() {
    GameModule::PlayerModule& player = Player();
    const GameModule::ChapterMain* row =
        GameModule::LobbyTables().TbChapterMain().GetOrDefault(player.GetChapter());
    if (row == nullptr) {
        engine::log::Error("combat tab: chapter {} has no row; no battle", player.GetChapter());
        return;
    }
    // Short of energy the red price already says so.
    if (!player.Enegry().Cost(static_cast<float>(row->Enegry), GameModule::ChangeReason::Cost)) {
        return;
    }
    // The battle is prepared before the entry change is sent, so whatever reacts to that event
    // finds it already set up.
    AttributeBridge::AttributeBridgeManager::Instance().StartNewBattle(AttributeBridge::BattleType::MainLine);
    engine::EventBus::Instance().Send(GameEvents::GameEntryEvent::Get().OnChangeEntry,
                                      GameDefine::GameEntryDefine::Battle);
    // Counts one main line battle. Reached only once the energy is paid, so refused starts are not
    // counted.
    GameModule::ModuleCenter::Instance().AddDataField(GameModule::DataFieldName::PartakeMainLine, 1);
}

// Recomputes which side buttons show, from the unlock state and the windows that exist. It runs at
// creation and again at each unlock event; the chapter, chest and start buttons are not touched.
void CombatWidget::UpdateBtnState() {
    const FunctionUnlockMgr& unlocks = FunctionUnlockMgr::Instance();
    // A button shows once its function is open and its window exists in this build.
    auto gate = [&unlocks](engine::Button* button, FunctionType function, const char* window) {
        SetShown(button, unlocks.IsUnlcoked(function) && UIMgr::HasWindowClass(window));
    };
    gate(m_btn_Task, FunctionType::Task, "MainTaskView");
    gate(m_btn_signIn, FunctionType::Sign, "MainSignInView");
    // The patrol's text and badge sit beside the button under one parent, so that parent is
    // switched; hiding the button alone would leave them on screen.
    if (m_btn_Patrol != nullptr && m_btn_Patrol->Owner()->Parent() != nullptr) {
        m_btn_Patrol->Owner()->Parent()->SetActive(unlocks.IsUnlcoked(FunctionType::Patrol) &&
                                                   UIMgr::HasWindowClass(kPatrolView));
    }
    // Mail depends on no unlock, just on its window.
    SetShown(m_btn_mail, UIMgr::HasWindowClass("MainMailView"));
    OnSevenTaskState();
}

// Shows the seven-day button while its task group exists and is open. The group is fetched again
// at each call, so a group that has been dropped reads as null and hides the button.
void CombatWidget::OnSevenTaskState() {
    const GameModule::TaskGroupDetail* group =
        GameModule::ModuleCenter::Instance().TaskModule().GetGroupDetailById(kSevenDayGroup);
    SetShown(m_btn_SevenTask,
             group != nullptr && group->TaskGroupOpen() && UIMgr::HasWindowClass("SevenDayView"));
}

} // namespace GameUI
