/*
 * Runs the tutorial, whose steps come from TbGuide and are bundled into groups. A group waits for
 * its trigger (an event, a player level or a function unlock), moves to the ready list, and is
 * played step by step until it is stored as completed. CheckReadGuideGroupList is the hub:
 * triggers, finished steps and the retry event all end there, and it starts the next unfinished
 * step of the lowest ready group. A step that cannot show its window sets waitNextMoment, which
 * holds everything back until UpdateGuideListEvent. Saved data knows completed groups, not single
 * steps, so an interrupted group begins again after a reload.
 */
#include "meta/GuideModule.h"

#include "meta/GuideViews.h"
#include "meta/LobbyTables.h"
#include "meta/ModuleCenter.h"
#include "meta/ModuleLinks.h"
#include "meta/PlayerModule.h"

#include "config/lobby/UnlockTables.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Timers.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/RectTransform.h"
#include "shell/GameEvents.h"
#include "shell/TAMgr.h"

#include <algorithm>
#include <charconv>

namespace GameModule {

namespace {

constexpr std::string_view kLobbyTargetTag = "#GuideViewBtnType";
// The group whose completion lets a step that asks for it announce the end of the tutorial.
constexpr int kEndAnnouncingGroup = 5;

bool Holds(const std::vector<int>& list, int value) {
    return std::ranges::find(list, value) != list.end();
}

void Erase(std::vector<int>& list, int value) {
    std::erase(list, value);
}

// Accepts the text only when all of it is a number: "12" gives 12, while "12a", " 12", an empty
// text or a value too large for int give nullopt.
std::optional<int> IntOf(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The first object named `name` below `root`, depth first.
engine::SceneObject* Descendant(const engine::SceneObject& root, std::string_view name) {
    // Each child is compared before its own subtree is searched; root itself is not compared.
    for (int i = 0; i < root.ChildCount(); ++i) {
        engine::SceneObject* child = root.Child(i);
        if (child->Name() == name)
            return child;
        if (engine::SceneObject* found = Descendant(*child, name))
            return found;
    }
    return nullptr;
}

} // namespace

bool GuideModule::IsCanGuide() {
    // Read once, at the first call, so a later change of the preference has no effect until the
    // next start. A missing entry counts as 0 and leaves the tutorial on.
    static const bool canGuide = Prefs().GetInt("IsCanGuide", 0) == 0;
    return canGuide;
}

void GuideModule::Init() {
    data = GetLocalData(GuideData{});
}

void GuideModule::Active() {
    if (!IsCanGuide())
        return;
    // The waiting lists must be filled first, because RegisterTriggerEvent subscribes the event
    // groups it finds in them.
    InitAllGroupHeader();
    RegisterTriggerEvent();
}

// Drops everything that belongs to the old archive: windows, pending timers, step progress,
// listeners and their event counts. The new data is loaded first because InitAllGroupHeader leaves
// out the groups it lists as completed. The fixed subscriptions stay, as they are tied to no
// group.
void GuideModule::ReInit() {
    data = GetLocalData(GuideData{});
    HideAllGuideView();
    stepLifetime.Reset();
    _readyGuideGroupList.clear();
    _completeGuideId.clear();
    _currentGuideId = -1;
    _currentGuideGroupId = -1;
    waitNextMoment = false;
    completeSubscriptions.clear();
    GuideCompleteEvenDic.clear();
    triggerSubscriptions.clear();
    GuideTriggerEvenDic.clear();
    _actionGuideEventIdList.clear();
    InitAllGroupHeader();
    // The adopted archive's pending groups wait for their triggers again.
    if (listening)
        RegisterGroupTriggers();
}

void GuideModule::Save2Local() {
    // The current state has to be handed to the base before its save runs.
    SetBaseData(ToJson(data));
    ModuleBase::Save2Local();
}

void GuideModule::Release() {
    // Bus callbacks and timers capture this, so they are dropped before the base releases the
    // module.
    fixedSubscriptions.clear();
    triggerSubscriptions.clear();
    completeSubscriptions.clear();
    stepLifetime.Reset();
    ModuleBase::Release();
}

const GuideStep* GuideModule::Step(int guideId) const {
    return LobbyTables().TbGuide().GetOrDefault(guideId);
}

std::vector<const GuideStep*> GuideModule::GroupSteps(int groupId) const {
    std::vector<const GuideStep*> steps;
    for (const GuideStep* step : LobbyTables().TbGuide().DataList())
        if (step->Group == groupId)
            steps.push_back(step);
    // Steps play in ID order, whatever the row order in the table. FirstStep, which supplies a
    // group's trigger parameter, relies on this too.
    std::ranges::sort(steps, {}, &GuideStep::ID);
    return steps;
}

const GuideStep* GuideModule::FirstStep(int groupId) const {
    const auto steps = GroupSteps(groupId);
    return steps.empty() ? nullptr : steps.front();
}

bool GuideModule::Completed(int groupId) const {
    return Holds(data.CompletetGuideIdList, groupId);
}

void GuideModule::InitAllGroupHeader() {
    _waitGuideRroupId.clear();
    // Creates an empty list for each supported trigger type. The lookup below then misses for
    // other types, which keeps their steps out of the waiting lists.
    for (const GuideTriggerType type :
         {GuideTriggerType::EvnetTrigger, GuideTriggerType::LvTrigger, GuideTriggerType::FunctionUnlock})
        _waitGuideRroupId[type];
    for (const GuideStep* step : LobbyTables().TbGuide().DataList()) {
        // A group is listed once per trigger type, however many of its steps carry that type.
        const auto list = _waitGuideRroupId.find(step->TriggerType);
        if (list == _waitGuideRroupId.end() || Holds(list->second, step->Group) || Completed(step->Group))
            continue;
        list->second.push_back(step->Group);
    }
}

void GuideModule::RegisterTriggerEvent() {
    listening = true;
    engine::EventBus& bus = engine::EventBus::Instance();
    const auto& events = GameDefine::EventDefine::Get();
    fixedSubscriptions.push_back(bus.Subscribe(ReSetCurrentGuideEvent, [this] { ReSetGuideGroup(); }));
    fixedSubscriptions.push_back(bus.Subscribe(events.UpdateGuideListEvent, [this] { OnUpdateGuideList(); }));
    fixedSubscriptions.push_back(bus.Subscribe(CurrenGuideGroupErrorEventID, [this] { RemoeGuideGroup(); }));
    // Keyed by its name, as the level-up window sends it; an id made from the name is another event.
    fixedSubscriptions.push_back(bus.SubscribeNamed(GuidePalyerLvEventName, [this] { CheckPalyerLv(); }));
    RegisterGroupTriggers();
    fixedSubscriptions.push_back(
        bus.Subscribe(events.FunctionUnlockEvent, [this](int function) { CheckFunctionUnlock(function); }));
}

void GuideModule::RegisterGroupTriggers() {
    // A group whose first step is missing or has no parameter is logged and gets no listener; the
    // others go on.
    for (const int group : _waitGuideRroupId[GuideTriggerType::EvnetTrigger]) {
        const GuideStep* first = FirstStep(group);
        if (first == nullptr || first->Parameter.empty()) {
            engine::log::Error("引导表id: {} 触发事件配置有问题", group);
            continue;
        }
        const int eventId = static_cast<int>(first->Parameter.front());
        triggerSubscriptions[group] =
            engine::EventBus::Instance().Subscribe(eventId, [this, group] { CheckGuideGroup(group); });
        GuideTriggerEvenDic[group] = eventId;
        ListenFor(eventId);
    }
}

// Counts listeners per event, since several groups and steps may wait for the same one. With two
// on one event the count is 2, and IsExistGuideEvnet stays true until ForgetEvent has run twice.
void GuideModule::ListenFor(int eventId) {
    ++_actionGuideEventIdList[eventId];
}

void GuideModule::ForgetEvent(int eventId) {
    const auto found = _actionGuideEventIdList.find(eventId);
    if (found != _actionGuideEventIdList.end() && --found->second <= 0)
        _actionGuideEventIdList.erase(found);
}

void GuideModule::TryTriggerEvnet(int eventId) {
    if (IsExistGuideEvnet(eventId))
        engine::EventBus::Instance().Send(eventId);
}

bool GuideModule::IsExistGuideEvnet(int eventId) const {
    return _actionGuideEventIdList.contains(eventId);
}

bool GuideModule::IsGuideComplete(int guideId) const {
    const GuideStep* step = Step(guideId);
    // Finished steps are forgotten on reload while finished groups are stored, so a step also
    // counts as complete through its group.
    return step != nullptr && (Completed(step->Group) || Holds(_completeGuideId, guideId));
}

void GuideModule::CheckPalyerLv() {
    const float level = playerModule.Level().Value();
    // Walks a copy: CheckGuideGroup can lead to FinishGroup, which erases from this very list.
    // CheckFunctionUnlock copies its list for the same reason.
    for (const int group : std::vector<int>(_waitGuideRroupId[GuideTriggerType::LvTrigger])) {
        const GuideStep* first = FirstStep(group);
        if (first != nullptr && !first->Parameter.empty() && level >= first->Parameter.front())
            CheckGuideGroup(group);
    }
}

void GuideModule::CheckFunctionUnlock(int functionId) {
    for (const int group : std::vector<int>(_waitGuideRroupId[GuideTriggerType::FunctionUnlock])) {
        const GuideStep* first = FirstStep(group);
        if (first != nullptr && !first->Parameter.empty() &&
            first->Parameter.front() == static_cast<float>(functionId))
            CheckGuideGroup(group);
    }
}

void GuideModule::CheckGuideGroup(int groupId) {
    // A trigger may fire repeatedly; a group already ready or completed is left alone.
    if (Holds(_readyGuideGroupList, groupId) || Completed(groupId))
        return;
    _readyGuideGroupList.push_back(groupId);
    // The lowest group id becomes the head. If group 7 is running and group 3 turns ready, 3 moves
    // to the front and its step replaces the one of 7, which stays in the list for later.
    std::ranges::sort(_readyGuideGroupList);
    CheckReadGuideGroupList();
}

// Looks at the head group until a step starts or something blocks. It returns when a step of the
// head is already running, when a failed step waits for the next moment, or when a popup is
// pending. With steps 11, 12 and 13 and 11 done, it starts 12; with all three done it finishes the
// group and goes on to the next head.
void GuideModule::CheckReadGuideGroupList() {
    while (!_readyGuideGroupList.empty()) {
        const int head = _readyGuideGroupList.front();
        if (_currentGuideId != -1 && _currentGuideGroupId == head)
            return;
        if (waitNextMoment)
            return;
        if (IsPopupPending())
            return;
        for (const GuideStep* step : GroupSteps(head)) {
            if (!Holds(_completeGuideId, step->ID)) {
                StartGuide(step->ID);
                return;
            }
        }
        engine::log::Debug("完成引导组id:{}", head);
        FinishGroup(head);
    }
}

// Moves a group from ready to completed for good. Taking it off the ready list is also what lets
// the loop in CheckReadGuideGroupList advance.
void GuideModule::FinishGroup(int groupId) {
    _currentGuideGroupId = -1;
    data.CompletetGuideIdList.push_back(groupId);
    Erase(_readyGuideGroupList, groupId);
    // A group can wait under more than one trigger type, so each list is cleared of it.
    for (auto& [type, groups] : _waitGuideRroupId)
        Erase(groups, groupId);
    // Only this group's own trigger handler goes; other listeners of the same event stay.
    if (const auto trigger = GuideTriggerEvenDic.find(groupId); trigger != GuideTriggerEvenDic.end()) {
        ForgetEvent(trigger->second);
        GuideTriggerEvenDic.erase(trigger);
        triggerSubscriptions.erase(groupId);
    }
    SetDirty();
}

// Starts one step, or starts it again after a retry. The order matters: the old step's timers and
// windows go first, then the lobby is prepared, then the completion listener and the current ids
// are set, and the window opens last. An event sent while it opens is therefore heard, and
// RetryAtNextMoment recognises the step as the current one if opening fails.
void GuideModule::StartGuide(int guideId) {
    const GuideStep* step = Step(guideId);
    if (step == nullptr) {
        engine::log::Error("tutorial step {} has no TbGuide row", guideId);
        return;
    }
    engine::EventProperties properties;
    properties["GuideId"] = guideId;
    properties["GuideType"] = guideId < 3 ? "局内" : "系统";
    TAMgr::Instance().Track(TAMgr::TAType::Guide, properties);
    // A look for the previous step's target that is still waiting ends here.
    stepLifetime.Reset();
    HideAllGuideView();
    Prepare(*step);
    if (!step->CompleteParameter.empty()) {
        const int eventId = static_cast<int>(step->CompleteParameter.front());
        // A step that starts again keeps one completion listener.
        if (const auto old = GuideCompleteEvenDic.find(guideId); old != GuideCompleteEvenDic.end())
            ForgetEvent(old->second);
        completeSubscriptions[guideId] =
            engine::EventBus::Instance().Subscribe(eventId, [this, guideId] { CompleteGuide(guideId); });
        GuideCompleteEvenDic[guideId] = eventId;
        ListenFor(eventId);
    }
    _currentGuideId = guideId;
    _currentGuideGroupId = step->Group;
    engine::log::Debug("正在引导id:{}", guideId);
    OpenView(*step);
}

// Brings the game into the state the step expects. Action 2 navigates to the shop pool, while 1, 3
// and 4 return to the lobby; 4 also grants gold, and all but 1 clear the cached recent gains.
// Other values do nothing.
void GuideModule::Prepare(const GuideStep& step) {
    const int action = step.BeforeExecute;
    if (action < 1 || action > 4)
        return;
    GuideViews* views = Links().guideViews;
    if (action == 2) {
        engine::EventBus::Instance().Send(NavigateShopPoolEventID,
                                          static_cast<int>(GameConfig::Enum::NavigateType::CombatSupplies));
    } else if (views != nullptr) {
        views->ComeBackToLobby();
    }
    // The step id is kept in the saved data, so a step that starts again, even after a reload,
    // does not pay twice.
    if (action == 4 && !Holds(data.GoldGrantedGuideIdList, step.ID)) {
        PlayerCurrency& gold = playerModule.GoldCoin();
        gold.SetValue(gold.Value() + static_cast<float>(PreparationGold), ChangeReason::Normal);
        data.GoldGrantedGuideIdList.push_back(step.ID);
        SetDirty();
    }
    if (action != 1)
        ModuleCenter::Instance().EquipmentModule().ClearCacheInfo();
}

// Opens the window the step asks for and leaves the end of the step to a callback or to its
// completion event. If no window opens, including for a view type not handled here, the step is
// put back for the next moment.
void GuideModule::OpenView(const GuideStep& step) {
    using GameConfig::Enum::GuideViewType;
    const int guideId = step.ID;
    // A step without a window has no callback that could end it; its completion event does.
    if (step.ViewType == GuideViewType::None) {
        if (step.TriggerExecute == 1)
            engine::EventBus::Instance().Send(BattlePopEventID);
        return;
    }
    // The guide and unlock windows read the first parameter further on, so an empty list must be
    // caught here. PlayGuideView takes none.
    if (step.ViewType != GuideViewType::PlayGuideView && step.ViewTypeParameter.empty()) {
        engine::log::Error("引导表Id: {} 引导弹窗参数配置错误!", guideId);
        RetryAtNextMoment(guideId, "its window has no parameters");
        return;
    }
    GuideViews* views = Links().guideViews;
    bool opened = false;
    if (views == nullptr) {
        engine::log::Error("tutorial step {}: no tutorial window can open", guideId);
    } else if (step.ViewType == GuideViewType::PlayGuideView) {
        opened = views->OpenBattleGuideView([this, guideId] { CompleteGuide(guideId); });
    } else if (step.ViewType == GuideViewType::GuideView) {
        opened = views->OpenGuideView();
        if (opened)
            engine::Timers::Once(
                TargetDelay,
                [this, guideId] { PointGuideView(guideId, engine::Time::TimeSinceStart() + TargetPatience); },
                stepLifetime.Token());
    } else if (step.ViewType == GuideViewType::UnlockView) {
        opened = views->OpenUnlockView(step.ViewTypeParameter.front(),
                                       [this, guideId] { OnStepViewDone(guideId); });
    }
    if (!opened) {
        RetryAtNextMoment(guideId, "its window did not open");
        return;
    }
    // Sent only after the window has opened, so a failed attempt does not raise it.
    if (step.TriggerExecute == 1)
        engine::EventBus::Instance().Send(BattlePopEventID);
}

// Looks for the target repeatedly until it is shown or time runs out. With giveUpAt 40, a look at
// 39.9 that finds nothing schedules another, while one at 40.1 is the last.
void GuideModule::PointGuideView(int guideId, double giveUpAt) {
    GuideViews* views = Links().guideViews;
    const GuideStep* step = Step(guideId);
    // The step may have ended or been replaced between two looks; the chain of timers then stops
    // here.
    if (_currentGuideId != guideId || views == nullptr || step == nullptr)
        return;
    const bool lastLook = engine::Time::TimeSinceStart() >= giveUpAt;
    // Errors are reported on the last look only, so a target that is merely late does not fill the
    // log.
    engine::SceneObject* target = GetGuideViewTargetRect(step->ViewTypeParameter, lastLook);
    // Not there, hidden or still scrolling in: look again; the last look lets the overlay report it.
    if ((target == nullptr || !views->Shown(*target)) && !lastLook) {
        engine::Timers::Once(
            TargetRetry, [this, guideId, giveUpAt] { PointGuideView(guideId, giveUpAt); },
            stepLifetime.Token());
        return;
    }
    if (target == nullptr) {
        engine::log::Error("引导表Id: {} 引导弹窗参数配置错误!", guideId);
        // The overlay is already open by now, so it has to be closed before the step is put back.
        views->CloseGuideView();
        RetryAtNextMoment(guideId, "its target is not there");
        return;
    }
    views->Guide(*target, [this, guideId] { OnStepViewDone(guideId); });
}

// Finds what the overlay should point at. A first parameter with the lobby tag is resolved by the
// views; otherwise it names a scene object, the second names a descendant of it and the third is a
// child index. Parameters left out end the search at the level reached. With report false it fails
// without logging.
engine::SceneObject* GuideModule::GetGuideViewTargetRect(const std::vector<std::string>& parameters,
                                                         bool report) const {
    if (parameters.empty()) {
        if (report)
            engine::log::Error("引导弹窗参数为空");
        return nullptr;
    }
    const std::string& first = parameters.front();
    if (const auto tag = first.find(kLobbyTargetTag); tag != std::string::npos) {
        // The number is everything behind the tag: "#GuideViewBtnType2" yields 2, and whatever
        // stands before the tag is ignored. Text that is no number, or a number outside the three
        // known targets, gives nullptr.
        const auto type = IntOf(std::string_view(first).substr(tag + kLobbyTargetTag.size()));
        if (!type || (*type != GuideViews::TalentNodeTarget && *type != GuideViews::TalentUnlockTarget &&
                      *type != GuideViews::EquipmentTarget))
            return nullptr;
        GuideViews* views = Links().guideViews;
        engine::SceneObject* target = views ? views->LobbyTarget(*type, parameters, report) : nullptr;
        if (target == nullptr && report)
            engine::log::Error("{}", *type == GuideViews::EquipmentTarget ? "装备页组件获取失败"
                                                                          : "天赋页组件获取失败");
        return target;
    }
    engine::SceneObject* found = engine::Scene::Main().Find(first);
    if (found == nullptr) {
        if (report)
            engine::log::Error("引导弹窗找不到点击控件: {}", first);
        return nullptr;
    }
    if (parameters.size() < 2)
        return found;
    engine::SceneObject* named = Descendant(*found, parameters[1]);
    if (named == nullptr) {
        if (report)
            engine::log::Error("引导弹窗找不到点击控件: {}", parameters[1]);
        return nullptr;
    }
    if (parameters.size() < 3)
        return named;
    // A bad index falls back to the named object instead of failing. With three children, "2"
    // picks the last one, while "3", "-1" or "x" keep the parent, as does a child without a
    // RectTransform.
    const auto index = IntOf(parameters[2]);
    engine::SceneObject* child =
        index && *index >= 0 && *index < named->ChildCount() ? named->Child(*index) : nullptr;
    return child != nullptr && child->GetComponent<engine::RectTransform>() != nullptr ? child : named;
}

// A step with a completion event is not over when its window is; it ends once that event calls
// CompleteGuide.
void GuideModule::OnStepViewDone(int guideId) {
    if (GuideCompleteEvenDic.contains(guideId)) {
        engine::log::Debug("等待触发完成引导事件 引导id:{}", guideId);
        return;
    }
    CompleteGuide(guideId);
}

// Ends a step and moves on to the next. A second call for the same step does not list it twice,
// and a late call for a step that is no longer current leaves the running one alone.
void GuideModule::CompleteGuide(int guideId) {
    if (!Holds(_completeGuideId, guideId)) {
        _completeGuideId.push_back(guideId);
        engine::log::Debug("完成引导id:{}", guideId);
        if (_currentGuideId == guideId)
            _currentGuideId = -1;
    }
    if (const auto complete = GuideCompleteEvenDic.find(guideId); complete != GuideCompleteEvenDic.end()) {
        ForgetEvent(complete->second);
        GuideCompleteEvenDic.erase(complete);
        // This can drop the very callback that called in; guideId is passed by value, so it stays
        // usable below.
        completeSubscriptions.erase(guideId);
    }
    if (const GuideStep* step = Step(guideId))
        EndGuideExecute(*step);
    CheckReadGuideGroupList();
}

void GuideModule::EndGuideExecute(const GuideStep& step) {
    // CompleteExecute 2 announces without a further condition, 1 only if group 5 is already stored
    // as completed. Either way SignFunction must be unlocked.
    const bool announce =
        step.CompleteExecute == 2 || (step.CompleteExecute == 1 && Completed(kEndAnnouncingGroup));
    if (announce && IsUnlcoked(SignFunction))
        engine::EventBus::Instance().Send(GameDefine::EventDefine::Get().GuideCompleteEvent);
}

// Puts a step on hold without marking it complete. Its group keeps its place in the ready list, so
// the check after UpdateGuideListEvent picks the same step again unless a lower group has become
// ready.
void GuideModule::RetryAtNextMoment(int guideId, const std::string& reason) {
    engine::log::Warning("tutorial step {} stops: {}; it starts again at the next moment", guideId, reason);
    if (_currentGuideId == guideId) {
        _currentGuideId = -1;
        _currentGuideGroupId = -1;
    }
    waitNextMoment = true;
}

void GuideModule::RemoeGuideGroup() {
    if (_readyGuideGroupList.empty())
        return;
    HideAllGuideView();
    // Kept for the log only, since the current ids are cleared before RetryAtNextMoment runs.
    // Despite the name, no group leaves the ready list.
    const int step = _currentGuideId;
    _currentGuideId = -1;
    _currentGuideGroupId = -1;
    RetryAtNextMoment(step, "its window reported its target hidden or was closed");
}

void GuideModule::OnUpdateGuideList() {
    // The hold must be lifted first, or the check would return at once.
    waitNextMoment = false;
    CheckReadGuideGroupList();
}

// Takes the head group off the ready list and forgets its finished steps, but does not mark it
// completed. Its trigger stays registered, so the next one starts the group from its first step.
void GuideModule::ReSetGuideGroup() {
    if (_readyGuideGroupList.empty())
        return;
    const int head = _readyGuideGroupList.front();
    _readyGuideGroupList.erase(_readyGuideGroupList.begin());
    for (const GuideStep* step : GroupSteps(head))
        Erase(_completeGuideId, step->ID);
    if (_currentGuideGroupId == head) {
        _currentGuideId = -1;
        _currentGuideGroupId = -1;
    }
}

void GuideModule::HideAllGuideView() {
    if (GuideViews* views = Links().guideViews)
        views->HideAllGuideView();
}

} // namespace GameModule
