#include "ui/lobby/CombatWidget.h"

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

constexpr const char* kTest1 = "TopBtnGroup/SettingBtn/m_btn_Test1";
constexpr const char* kTest2 = "TopBtnGroup/MailBtn/m_btn_Test2";
constexpr const char* kStart = "BottomBtnGroup/m_btn_Start";
constexpr const char* kEnegryCount = "BottomBtnGroup/m_btn_Start/m_text_EnegryCount";
constexpr const char* kTitle = "CenterBtnGroup/m_text_Title";
constexpr const char* kDesc = "CenterBtnGroup/m_text_Title/DescBg/m_text_Desc";
constexpr const char* kChapter = "CenterBtnGroup/m_btn_Chapter";
constexpr const char* kChapterIcon = "CenterBtnGroup/m_btn_Chapter/m_img_ChapterIcon";
constexpr const char* kChapterEffect = "CenterBtnGroup/m_btn_Chapter/m_btn_ChapterEffect";
constexpr const char* kTestEnterGame = "CenterBtnGroup/m_go_TestEnterGame";
constexpr const char* kTestEnterGameBtn = "CenterBtnGroup/m_go_TestEnterGame/m_btn_TestEnterGame";
constexpr const char* kTestEnterGameDesc = "CenterBtnGroup/m_go_TestEnterGame/m_text_TestEnterGameDesc";
constexpr const char* kTestEnterGameHot = "CenterBtnGroup/m_go_TestEnterGame/m_go_TestEnterGameHot";
constexpr const char* kTestEnterGameHotText =
    "CenterBtnGroup/m_go_TestEnterGame/m_go_TestEnterGameHot/m_text_TestEnterGameHot";
constexpr const char* kChest = "CenterBtnGroup/centerPlane/Chest/m_btn_Chest";
constexpr const char* kChestHotRoot = "CenterBtnGroup/centerPlane/Chest/m_tf_ChestHotRoot";
constexpr const char* kChestDesc = "CenterBtnGroup/centerPlane/Chest/m_text_ChestDesc";
constexpr const char* kPatrol = "CenterBtnGroup/centerPlane/Patrol/m_btn_Patrol";
constexpr const char* kPatrolDesc = "CenterBtnGroup/centerPlane/Patrol/m_text_PatrolDesc";
constexpr const char* kPatrolHot = "CenterBtnGroup/centerPlane/Patrol/m_go_PatrolHot";
constexpr const char* kPatrolHotText = "CenterBtnGroup/centerPlane/Patrol/m_go_PatrolHot/m_text_PatrolHot";
constexpr const char* kMail = "SideBtnGroup/RighttSide/m_btn_mail";
constexpr const char* kTask = "SideBtnGroup/RighttSide/m_btn_Task";
constexpr const char* kSignIn = "SideBtnGroup/RighttSide/m_btn_signIn";
constexpr const char* kSevenTask = "SideBtnGroup/RighttSide/m_btn_SevenTask";

constexpr const char* kPatrolView = "PatrolView";
constexpr const char* kChapterAtlas = "SpriteAtlas/Icons/Chapter";
constexpr int kSevenDayGroup = 4;

GameModule::PlayerModule& Player() {
    return GameModule::ModuleCenter::Instance().PlayerModule();
}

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
    int times;
};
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
constexpr std::pair<int, int> kTestProps[] = {
    {2002001, 50}, {2002002, 50}, {2002003, 50}, {2002004, 50}, {2002005, 50},
    {2002006, 50}, {2004001, 6},  {2004002, 6},  {2004004, 6},  {2004005, 6},
};
constexpr float kTestBattleEnergy = 5.0f;
constexpr int kTestBattleTimes = 1800;

} // namespace

void CombatWidget::DeclareBindings() {
    UIBindings::Declare({"CombatWidget",
                         kLayoutPath,
                         {{kTest1, BindKind::Button},
                          {kTest2, BindKind::Button},
                          {kStart, BindKind::Button},
                          {kEnegryCount, BindKind::Text},
                          {kTitle, BindKind::Text},
                          {kDesc, BindKind::Text},
                          {kChapter, BindKind::Button},
                          {kChapterIcon, BindKind::Image},
                          {kChapterEffect, BindKind::Button},
                          {kTestEnterGame, BindKind::Object},
                          {kTestEnterGameBtn, BindKind::Button},
                          {kTestEnterGameDesc, BindKind::Text},
                          {kTestEnterGameHot, BindKind::Object},
                          {kTestEnterGameHotText, BindKind::Text},
                          {kChest, BindKind::Button},
                          {kChestHotRoot, BindKind::Rect},
                          {kChestDesc, BindKind::Text},
                          {kPatrol, BindKind::Button},
                          {kPatrolDesc, BindKind::Text},
                          {kPatrolHot, BindKind::Object},
                          {kPatrolHotText, BindKind::Text},
                          {kMail, BindKind::Button},
                          {kTask, BindKind::Button},
                          {kSignIn, BindKind::Button},
                          {kSevenTask, BindKind::Button}}});
}

void CombatWidget::OnScriptGenerator() {
    m_btn_Test1 = FindChildComponent<engine::Button>(kTest1);
    m_btn_Test2 = FindChildComponent<engine::Button>(kTest2);
    m_btn_Start = FindChildComponent<engine::Button>(kStart);
    m_text_EnegryCount = FindChildComponent<engine::Text>(kEnegryCount);
    m_text_Title = FindChildComponent<engine::Text>(kTitle);
    m_text_Desc = FindChildComponent<engine::Text>(kDesc);
    m_btn_Chapter = FindChildComponent<engine::Button>(kChapter);
    m_img_ChapterIcon = FindChildComponent<engine::UiImage>(kChapterIcon);
    m_btn_ChapterEffect = FindChildComponent<engine::Button>(kChapterEffect);
    m_go_TestEnterGame = FindChild(kTestEnterGame);
    m_btn_TestEnterGame = FindChildComponent<engine::Button>(kTestEnterGameBtn);
    m_text_TestEnterGameDesc = FindChildComponent<engine::Text>(kTestEnterGameDesc);
    m_go_TestEnterGameHot = FindChild(kTestEnterGameHot);
    m_text_TestEnterGameHot = FindChildComponent<engine::Text>(kTestEnterGameHotText);
    m_btn_Chest = FindChildComponent<engine::Button>(kChest);
    m_tf_ChestHotRoot = FindChild(kChestHotRoot);
    m_text_ChestDesc = FindChildComponent<engine::Text>(kChestDesc);
    m_btn_Patrol = FindChildComponent<engine::Button>(kPatrol);
    m_text_PatrolDesc = FindChildComponent<engine::Text>(kPatrolDesc);
    m_go_PatrolHot = FindChild(kPatrolHot);
    m_text_PatrolHot = FindChildComponent<engine::Text>(kPatrolHotText);
    m_btn_mail = FindChildComponent<engine::Button>(kMail);
    m_btn_Task = FindChildComponent<engine::Button>(kTask);
    m_btn_signIn = FindChildComponent<engine::Button>(kSignIn);
    m_btn_SevenTask = FindChildComponent<engine::Button>(kSevenTask);
}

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

void CombatWidget::OnTest1Click() {
    GameModule::ModuleCenter& hub = GameModule::ModuleCenter::Instance();
    hub.PlayerModule().TestClearPlayerData();
    hub.EquipmentModule().TestClearEquipmentData();
    hub.ShopModule().TestClearShopData();
}

void CombatWidget::OnTest2Click() {
    std::vector<GameModule::EquipmentGetParam> pieces;
    for (const TestPiece& piece : kTestPieces) {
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

void CombatWidget::OnTestEnterGameClick() {
    GameModule::PlayerModule& player = Player();
    if (!player.Enegry().Cost(kTestBattleEnergy, GameModule::ChangeReason::Cost)) {
        return;
    }
    const int time = MathHelper::random.NextInt(kTestBattleTimes);
    engine::log::Warning("随机通关时间：{}", time);
    player.OnSurvival(player.GetChapter(), time, true);
    UpdateChapterInfo();
}

void CombatWidget::OnCreate() {
    energyWeight.Init(m_text_EnegryCount, GameModule::PlayerCurrencyType::Energy, 0);
    engine::EventBus& bus = engine::EventBus::Instance();
    subscriptions.push_back(bus.Subscribe(GameEvents::ModuleEvent::Get().PlayerOnFieldChange,
                                          [this](GameModule::PlayerFiled field, int) {
                                              if (field == GameModule::PlayerFiled::Chapter) {
                                                  UpdateChapterInfo();
                                              }
                                          }));
    subscriptions.push_back(bus.Subscribe(GameEvents::ModuleEvent::Get().TaskGroupStateChange,
                                          [this](int) { OnSevenTaskState(); }));
    LocalizationMgr::Instance().OnLanguageChanged().AddListener([this] { UpdateChapterInfo(); }, Token());
    const std::pair<engine::Button*, RedPathType> badges[] = {
        {m_btn_signIn, RedPathType::SignInBtn},
        {m_btn_Chest, RedPathType::ChapterChestBtn},
        {m_btn_Task, RedPathType::TaskBtn},
        {m_btn_SevenTask, RedPathType::ActivityBtn},
    };
    for (const auto& [button, id] : badges) {
        if (button != nullptr) {
            CreatRedPoint(*this, button->Owner(), static_cast<int>(id));
        }
    }
    UpdateBtnState();
}

void CombatWidget::OnDestroy() {
    subscriptions.clear();
    energyWeight.Release();
}

void CombatWidget::OnEnter(const ActionParam& param, bool) {
    Show(true);
    UpdateChapterInfo();
    if (param.type == ActionType::Navigate && param.navigateType == NavigateType::Patrol) {
        UIMgr::Instance().ShowWindow(kPatrolView);
    }
}

void CombatWidget::UpdateChapterInfo() {
    GameModule::PlayerModule& player = Player();
    const int chapter = player.GetChapter();
    const GameModule::ChapterMain* row = GameModule::LobbyTables().TbChapterMain().GetOrDefault(chapter);
    if (row == nullptr) {
        engine::log::Error("combat tab: chapter {} has no row", chapter);
        return;
    }
    if (m_img_ChapterIcon != nullptr) {
        m_img_ChapterIcon->SetSprite(
            engine::Assets::Instance().LoadSprite(kChapterAtlas, std::to_string(row->SourceID)));
        m_img_ChapterIcon->SetNativeSize();
    }
    const LocalizationMgr& texts = LocalizationMgr::Instance();
    if (m_text_Title != nullptr) {
        m_text_Title->SetText(std::to_string(chapter) + "." + texts.GetText(row->Title, TextSheet::Common));
    }
    if (m_text_Desc != nullptr) {
        if (chapter < player.GetRealUnLockChapter()) {
            m_text_Desc->SetText(texts.GetText("已通关", TextSheet::Common));
        } else {
            m_text_Desc->SetText(texts.GetText("最高生存时间：", TextSheet::UI) +
                                 GameUITool::FormatTime(player.GetSurvivalTime(), false, false));
        }
    }
    energyWeight.ShowCount(row->Enegry);
}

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
    AttributeBridge::AttributeBridgeManager::Instance().StartNewBattle(AttributeBridge::BattleType::MainLine);
    engine::EventBus::Instance().Send(GameEvents::GameEntryEvent::Get().OnChangeEntry,
                                      GameDefine::GameEntryDefine::Battle);
    GameModule::ModuleCenter::Instance().AddDataField(GameModule::DataFieldName::PartakeMainLine, 1);
}

void CombatWidget::UpdateBtnState() {
    const FunctionUnlockMgr& unlocks = FunctionUnlockMgr::Instance();
    // A button shows once its function is open and its window exists in this build.
    auto gate = [&unlocks](engine::Button* button, FunctionType function, const char* window) {
        SetShown(button, unlocks.IsUnlcoked(function) && UIMgr::HasWindowClass(window));
    };
    gate(m_btn_Task, FunctionType::Task, "MainTaskView");
    gate(m_btn_signIn, FunctionType::Sign, "MainSignInView");
    if (m_btn_Patrol != nullptr && m_btn_Patrol->Owner()->Parent() != nullptr) {
        m_btn_Patrol->Owner()->Parent()->SetActive(unlocks.IsUnlcoked(FunctionType::Patrol) &&
                                                   UIMgr::HasWindowClass(kPatrolView));
    }
    SetShown(m_btn_mail, UIMgr::HasWindowClass("MainMailView"));
    OnSevenTaskState();
}

void CombatWidget::OnSevenTaskState() {
    const GameModule::TaskGroupDetail* group =
        GameModule::ModuleCenter::Instance().TaskModule().GetGroupDetailById(kSevenDayGroup);
    SetShown(m_btn_SevenTask,
             group != nullptr && group->TaskGroupOpen() && UIMgr::HasWindowClass("SevenDayView"));
}

} // namespace GameUI
