// The talent tab. In order: helpers; TalentWeightItem (one row of the track: lines, nodes, tips, opening
// a talent); TalentWidget: bindings and events, entering and leaving, the list (rows, refresh, scrolling
// to the current one), clicks and the tip bubble, unlocking, and the buttons the guide points at.

#include "ui/lobby/TalentWidget.h"

#include "config/lobby/TalentTables.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollRect.h"
#include "meta/GuideModule.h"
#include "meta/LobbyTables.h"
#include "meta/ModuleCenter.h"
#include "shell/GameDefine.h"
#include "shell/GameEvents.h"
#include "shell/LocalizationMgr.h"
#include "shell/LocalizationText.h"
#include "ui/core/GameUITool.h"
#include "ui/core/UIBindings.h"

#include <algorithm>
#include <string>
#include <vector>

namespace GameUI {

namespace {

using GameConfig::Enum::TextSheet;

// Serves both as the binding path under the content and as the name asked of the list, so the two
// cannot drift apart.
constexpr const char* kItemTemplate = "Item";
constexpr const char* kTalentAtlas = "SpriteAtlas/Icons/Talent";
constexpr const char* kEquipAtlas = "SpriteAtlas/Icons/Equip";
constexpr const char* kUnlockSound = "Sound/Lobby/ZW_technology_levelup.ogg";
// The ids of what talents cost: normal ones take this, vital ones the next. OnItemClick uses them
// for the price icon and for the check whether the player has enough.
constexpr int kGoldProp = 1001002;
constexpr int kPointProp = 1001005;
// Rows above the unlocked one whose lines or marks change with it.
constexpr int kRowsAbove = 5;

// Overload for parts held by handle; a handle that yields nothing is skipped.
void SetShown(const engine::Handle<engine::SceneObject>& part, bool shown) {
    if (engine::SceneObject* object = part.Get()) {
        object->SetActive(shown);
    }
}

using GameUITool::SetShown;

// Table rows count from 1 while list positions count from 0, so callers convert. A row the table
// lacks comes back as null and has to be checked.
const GameConfig::Player::TalentEntry* EntryRow(int row) {
    return GameModule::LobbyTables().TbTalentEntry().GetOrDefault(row);
}

// One table row describes both tracks; the type picks which of its two text ids is looked up.
const GameConfig::Player::TalentContent* ContentOf(const GameConfig::Player::TalentEntry& entry,
                                                   TalentType type) {
    return GameModule::LobbyTables().TbTalentContent().GetOrDefault(
        type == TalentType::Normal ? entry.NormallDesc : entry.VitalDesc);
}

// What a node gives, under its icon: the bonus of a normal node, the name of a vital one.
void ShowNodeLabel(engine::Text& label, int row, TalentType type) {
    const auto* entry = EntryRow(row);
    const auto* content = entry == nullptr ? nullptr : ContentOf(*entry, type);
    if (content == nullptr) {
        return;
    }
    if (type == TalentType::Normal) {
        // The row's bonus is put into the format text, so several rows can use the same content
        // entry. A vital label is a plain title without a number.
        LocalizationExtensoin::SetLocalTextFormat(label, content->Attribute, TextSheet::Common,
                                                  {std::to_string(entry->AttributeValue)});
    } else {
        LocalizationExtensoin::SetLocalText(label, content->Title, TextSheet::Common);
    }
}

void PlayState(const engine::Handle<engine::Animator>& animator, const char* state) {
    if (engine::Animator* anim = animator.Get()) {
        anim->Play(state);
    }
}

} // namespace

const UIChildren<TalentWeightItem::Track>& TalentWeightItem::Track::BoundChildren() {
    // Paths are relative to the track's own object, the empty path, so one table serves both the
    // normal and the vital column. The icon is listed twice: one entry fills IconImg, the other
    // names a button there and fills no member.
    static const UIChildren<Track> parts{
        {"", &Track::Column},
        {"UpLine", &Track::UpLineImg},
        {"UpLineLock", &Track::UpLineLockImg},
        {"BottomLine", &Track::BottomLineImg},
        {"BottomLineLock", &Track::BottomLineLockImg},
        {"Anim", &Track::Anim},
        {"Anim/Node", &Track::Node},
        {"Anim/Node/Icon", &Track::IconImg},
        {"Anim/Node/Icon", BindKind::Button},
        {"Anim/Node/EntryTxt", &Track::EntryTxt},
        {"Anim/Node/UnlockBg", &Track::UnlockBgObj},
        {"Anim/Node/LockBg", &Track::LockBgObj},
        {"Anim/Node/LockTip", &Track::LockTip},
    };
    return parts;
}

const UIChildren<TalentWeightItem>& TalentWeightItem::BoundChildren() {
    // Normal and Vital are whole Track parts, whose own paths continue below these names.
    static const UIChildren<TalentWeightItem> parts{
        {"Normal", &TalentWeightItem::Normal},
        {"Vital", &TalentWeightItem::Vital},
        {"Level", &TalentWeightItem::LevelObj},
        {"Level/UnlockBg", &TalentWeightItem::LevelUnlockBgObj},
        {"Level/LockBg", &TalentWeightItem::LevelLockBgObj},
        {"Level/LevelTxt", &TalentWeightItem::LevelTxt},
        {"HightImg", &TalentWeightItem::HightImg},
        {"LimitLineObj", &TalentWeightItem::LimitLineObj},
        {"LevelLimitLineObj", &TalentWeightItem::LevelLimitLineObj},
    };
    return parts;
}

void TalentWeightItem::Init() {
    // Has to come first: the track handles copied and read below are filled by it.
    UIBindings::Bind(*this, Owner());
    NormalLockBgObj = Normal.LockBgObj;
    // Pairing each track with its click method lets one loop wire both. A track without an icon or
    // a button on it gets no listener.
    const std::pair<Track*, void (TalentWeightItem::*)()> clicks[] = {
        {&Normal, &TalentWeightItem::OnNormalClick}, {&Vital, &TalentWeightItem::OnVitalClick}};
    for (const auto& [track, click] : clicks) {
        engine::UiImage* icon = track->IconImg.Get();
        auto* button = icon == nullptr ? nullptr : icon->Owner()->GetComponent<engine::Button>();
        if (button != nullptr) {
            // The method pointer is captured by copy because the array it comes from ends with
            // Init. Running Init twice on a row would add a second listener, so one tap would
            // report two clicks.
            button->OnClick().AddListener([this, click] { (this->*click)(); });
        }
    }
}

// Each half of the line has a lit and a locked picture, and at most one of them shows. With bottom
// true and bottomLit false the locked one appears; with bottom false neither does.
void TalentWeightItem::ShowLines(Track& track, bool bottom, bool bottomLit, bool up, bool upLit) {
    SetShown(track.BottomLineImg, bottom && bottomLit);
    SetShown(track.BottomLineLockImg, bottom && !bottomLit);
    SetShown(track.UpLineImg, up && upLit);
    SetShown(track.UpLineLockImg, up && !upLit);
}

// Index must already hold the row, since the label is looked up by it. The idle states are played
// here, so a redraw shows the result without the opening animation, which belongs to Open.
void TalentWeightItem::ShowNode(Track& track, TalentType type, bool unlock, int icon) {
    if (engine::UiImage* image = track.IconImg.Get()) {
        image->SetSprite(engine::Assets::Instance().LoadSprite(kTalentAtlas, std::to_string(icon)));
    }
    if (engine::Text* text = track.EntryTxt.Get()) {
        ShowNodeLabel(*text, Index, type);
    }
    SetShown(track.UnlockBgObj, unlock);
    SetShown(track.LockBgObj, !unlock);
    PlayState(track.Anim, unlock ? "OpenIdle" : "CloseIdle");
}

void TalentWeightItem::SetData(int index, const TalentItemInfo& info) {
    Index = index;
    talentInfo = info;
    // HideItem switches both columns off, and the same row object can later be given a talent
    // again, so they are switched back on first.
    for (Track* track : {&Normal, &Vital}) {
        SetShown(track->Column, true);
    }
    // Despite their names, NoramlFist and NormalLast are true on rows other than the first and the
    // last, where a line is wanted. Both normal halves follow this row's own state, while the
    // upper vital half further down follows the next row's.
    ShowLines(Normal, info.NoramlFist, info.NormalUnlock, info.NormalLast, info.NormalUnlock);
    ShowNode(Normal, TalentType::Normal, info.NormalUnlock, info.NormalIcon);
    // A level of 0 means the row carries no level mark.
    SetShown(LevelObj, info.Level > 0);
    SetShown(LevelUnlockBgObj, info.NormalUnlock);
    SetShown(LevelLockBgObj, !info.NormalUnlock);
    if (engine::Text* level = LevelTxt.Get()) {
        level->SetText(std::to_string(info.Level));
    }
    ShowLines(Vital, info.VitalFirst, info.VitalUnlock, info.VitalLast, info.VitalNextUnlock);
    // A row without a vital entry hides just the node; the lines set above stay, so the vital
    // track runs on through rows that have nothing to unlock there.
    SetShown(Vital.Node, info.VitalEntry > 0);
    if (info.VitalEntry > 0) {
        ShowNode(Vital, TalentType::Vital, info.VitalUnlock, info.VitalIcon);
    }
    if (engine::UiImage* band = HightImg.Get()) {
        // A fade begun by Open may still be running on a redrawn row and would overwrite the
        // colour set next.
        engine::TweenManager::Instance().Kill(band);
        band->SetColor(info.HightBg ? hightColor : maskColor);
    }
    SetShown(LimitLineObj, info.CurHight);
    SetShown(LevelLimitLineObj, info.LevelLimit);
    UpdateUpTip(info.IsCanUnlockNorm, info.IsCanUnlockVital);
}

void TalentWeightItem::UpdateUpTip(bool isNormShow, bool isVitalShow) {
    SetShown(Normal.LockTip, isNormShow);
    SetShown(Vital.LockTip, isVitalShow);
}

// Draws a filler row past the last talent: columns, level mark and limit lines go, and the band
// alone remains. It takes the lit colour once all talents are unlocked, so the background carries
// on from the rows before it.
void TalentWeightItem::HideItem(bool allUnLock) {
    for (Track* track : {&Normal, &Vital}) {
        SetShown(track->Column, false);
    }
    SetShown(LevelObj, false);
    SetShown(LimitLineObj, false);
    SetShown(LevelLimitLineObj, false);
    if (engine::UiImage* band = HightImg.Get()) {
        engine::TweenManager::Instance().Kill(band);
        band->SetColor(allUnLock ? hightColor : maskColor);
    }
}

void TalentWeightItem::Open(TalentType type) {
    // Must follow SetData for the same row, which plays an idle state and would cut this animation
    // short if it came afterwards.
    PlayState(type == TalentType::Normal ? Normal.Anim : Vital.Anim, "Open");
    if (engine::SceneObject* line = LimitLineObj.Get()) {
        glm::vec3 at = line->LocalPosition();
        // The line is put at its start height first, with x and z kept, so the move covers the
        // same path wherever an earlier one left it.
        at.y = kLimitLineFrom;
        line->SetLocalPosition(at);
        engine::tween::LocalMoveY(*line, kLimitLineTo, kLimitLineTime);
    }
    engine::UiImage* band = HightImg.Get();
    if (band == nullptr) {
        return;
    }
    band->SetColor(maskColor);
    if (type == TalentType::Normal) {
        // The band is the tween's target because SetData and HideItem stop the fade by that
        // object. The image is fetched through its handle at each step, since it may go away
        // during the fade. At t = 0.5 the colour is halfway between maskColor and hightColor.
        engine::tween::Value(0.0f, 1.0f, kFadeTime,
                             [handle = HightImg, from = maskColor, to = hightColor](float t) {
                                 if (engine::UiImage* image = handle.Get()) {
                                     image->SetColor(engine::Lerp(from, to, t));
                                 }
                             })
            .SetTarget(band)
            .SetLink(Owner());
    }
}

void TalentWeightItem::OnNormalClick() {
    if (OnItemClickEvent) {
        // The row just reports its number, the track and the icon's object; TalentWidget's handler
        // does the rest. A missing icon is passed on as null, which OnItemClick turns down.
        OnItemClickEvent(Index, TalentType::Normal, Normal.IconImg.Get() ? Normal.IconImg->Owner() : nullptr);
    }
}

void TalentWeightItem::OnVitalClick() {
    if (OnItemClickEvent) {
        OnItemClickEvent(Index, TalentType::Vital, Vital.IconImg.Get() ? Vital.IconImg->Owner() : nullptr);
    }
}

GameModule::TalentModule& TalentWidget::Talent() {
    return GameModule::ModuleCenter::Instance().TalentModule();
}

const UIChildren<TalentWidget>& TalentWidget::BoundChildren() {
    // The empty path is the tab's own object, which fills listView and is also listed as a scroll
    // rect. The row template's paths are nested in, so they are declared with the tab, although
    // rows are bound one by one in TalentWeightItem::Init.
    static const UIChildren<TalentWidget> children{
        {"", &TalentWidget::listView},
        {"", BindKind::ScrollRect},
        {"Viewport/m_tf_Content", &TalentWidget::m_tf_Content, BindKind::Rect},
        {"Viewport/m_tf_Content/m_img_BottomBgExt", &TalentWidget::m_img_BottomBgExt},
        {"Viewport/m_tf_Content/m_img_TopBgExt", &TalentWidget::m_img_TopBgExt},
        {std::string("Viewport/m_tf_Content/") + kItemTemplate, TalentWeightItem::BoundChildren()},
        {"Viewport/m_go_InfoTip", &TalentWidget::m_go_InfoTip},
        {"Viewport/m_go_InfoTip/m_go_InfoTip2", &TalentWidget::m_go_InfoTip2},
        {"Viewport/m_go_InfoTip/m_go_InfoTitle", &TalentWidget::m_go_InfoTitle},
        {"Viewport/m_go_InfoTip/m_go_InfoTitle/m_text_InfoTitle", &TalentWidget::m_text_InfoTitle},
        {"Viewport/m_go_InfoTip/m_go_InfoAttribute", &TalentWidget::m_go_InfoAttribute},
        {"Viewport/m_go_InfoTip/m_go_InfoAttribute/m_text_InfoAttribute",
         &TalentWidget::m_text_InfoAttribute},
        {"Viewport/m_go_InfoTip/m_go_Infodesc", &TalentWidget::m_go_Infodesc},
        {"Viewport/m_go_InfoTip/m_go_Infodesc/m_text_InfoDesc", &TalentWidget::m_text_InfoDesc},
        {"Viewport/m_go_InfoTip/m_btn_InfoMaskPanel", &TalentWidget::m_btn_InfoMaskPanel},
        {"Viewport/m_go_InfoTip/m_go_BtnGroup", &TalentWidget::m_go_BtnGroup},
        {"Viewport/m_go_InfoTip/m_go_BtnGroup/m_btn_InfoUnlock", &TalentWidget::m_btn_InfoUnlock},
        {"Viewport/m_go_InfoTip/m_go_BtnGroup/m_btn_InfoUnlock/m_text_CurrencyCount",
         &TalentWidget::m_text_CurrencyCount},
        {"Viewport/m_go_InfoTip/m_go_BtnGroup/m_btn_InfoUnlock/m_text_CurrencyCount/m_img_icon",
         &TalentWidget::m_img_icon},
        {"Viewport/m_go_InfoTip/m_go_BtnGroup/m_btn_InfoUnlock/m_tf_red", &TalentWidget::m_tf_red,
         BindKind::Rect},
    };
    return children;
}

void TalentWidget::DeclareBindings() {
    UIBindings::Declare({"TalentWidget", kLayoutPath, UIBindings::Paths<TalentWidget>()});
}

void TalentWidget::OnScriptGenerator() {
    UIBindings::Bind(*this);
    // Taken by position and not by name, so the viewport has to stay the first child in the
    // layout.
    viewport = gameObject() == nullptr || gameObject()->ChildCount() == 0 ? nullptr : gameObject()->Child(0);
}

void TalentWidget::OnRegisterEvent() {
    if (m_btn_InfoMaskPanel != nullptr) {
        m_btn_InfoMaskPanel->OnClick().AddListener([this] { OnMaskClick(); }, Token());
    }
    if (m_btn_InfoUnlock != nullptr) {
        m_btn_InfoUnlock->OnClick().AddListener([this] { OnUnlockClick(); }, Token());
    }
    // Unlike the button listeners above, this subscription is given no token, and its callback
    // uses this widget, so OnDestroy resets it.
    levelUp = engine::EventBus::Instance().Subscribe(GameDefine::EventDefine::Get().PlayLvUpEvent,
                                                     [this] { UpdateList(); });
}

void TalentWidget::OnCreate() {
    // Starts as a gold price of 0; OnItemClick releases it and sets it up again for the talent
    // that was tapped.
    priceText.Init(m_text_CurrencyCount, GameModule::PlayerCurrencyType::GoldCoin, 0);
    // Tip and rows are written in the language of the moment.
    LocalizationMgr::Instance().OnLanguageChanged().AddListener(
        [this] {
            // Until Init has run the list has no row callback, so there is nothing to redraw.
            if (listView != nullptr && inited) {
                listView->RefreshAllShownItems();
            }
            // The tip's texts were fetched when its node was tapped, so it is closed and the next
            // tap writes it anew.
            OnMaskClick();
        },
        Token());
    if (m_go_InfoTip != nullptr) {
        // A zero scale keeps the tip out of sight until the first tap grows it to full size.
        m_go_InfoTip->SetLocalScale(glm::vec3(0.0f));
    }
}

void TalentWidget::OnDestroy() {
    levelUp.Reset();
    priceText.Release();
}

void TalentWidget::OnEnter(const ActionParam&, bool) {
    // The list is built on the first visit; later visits keep its rows and scroll back to the
    // current one.
    if (!inited) {
        Init();
    } else {
        MoveToCurIndex();
    }
    Show(true);
}

void TalentWidget::OnLeave() {
    OnMaskClick();
}

void TalentWidget::Init() {
    // Set before the list is checked, so a layout without one is reported once; the methods that
    // run later test listView themselves.
    inited = true;
    viewInfo = Talent().GetTalentViewInfo();
    if (listView == nullptr) {
        engine::log::Error("talent tab: the layout has no list view");
        return;
    }
    // Begins with no items, so no row is drawn while the tab slides in; BuildList sets the real
    // count afterwards.
    listView->Init(0,
                   [this](engine::ListView& list, int position) { return OnGetItemByIndex(list, position); });
    if (engine::ScrollRect* scroll = listView->Scroll()) {
        // A drag closes the tip, which hangs on a row and would otherwise travel with it.
        scroll->OnDragBegan().AddListener([this] { OnMaskClick(); }, Token());
    }
    for (engine::UiImage* ext : {m_img_BottomBgExt, m_img_TopBgExt}) {
        if (ext != nullptr) {
            // Invisible until Refresh, run after the slide, colours them through SetExtBg.
            ext->SetAlpha(0.0f);
        }
    }
    engine::Routines::Start(BuildList(), Token());
}

engine::Routine TalentWidget::BuildList() {
    co_await engine::WaitSeconds(GameDefine::LobbyDefine::PalenSlideTime);
    // The count comes before Refresh, which scrolls to a row that must exist by then. Positions
    // beyond ItemCount are fillers: with 40 talents, position 39 is row 40 and position 40 is the
    // first filler.
    listView->SetItemCount(viewInfo.ItemCount + kFillerRows);
    Refresh();
}

TalentItemInfo TalentWidget::GetItemInfo(int row) const {
    const GameModule::TalentModule& talent = Talent();
    // Each track is described by the last row unlocked on it. With n = 7, rows 1 to 7 count as
    // unlocked, and row 7 alone gets the current mark, CurHight.
    const int n = talent.LastUnlocked(TalentType::Normal);
    const int v = talent.LastUnlocked(TalentType::Vital);
    const GameModule::TalentViewInfo& vi = viewInfo;
    TalentItemInfo info;
    const auto* entry = EntryRow(row);
    if (entry == nullptr) {
        engine::log::Error("talent tab: row {} has no table row", row);
        return info;
    }
    info.NormalUnlock = n >= row;
    info.NoramlFist = row != vi.NormalFirst;
    info.NormalLast = row != vi.NormalLast;
    info.NormalEntry = entry->Entry;
    info.NormalIcon = entry->IconSource;
    // The level is passed on just for the rows listed in LevelFist; others get 0, which SetData
    // takes as no mark.
    info.Level = std::ranges::find(vi.LevelFist, row) != vi.LevelFist.end() ? entry->Level : 0;
    info.VitalUnlock = v >= row;
    // Lights the upper vital half when the following row is unlocked too: with v = 7, row 6 has it
    // lit, while row 7 is unlocked but its upper half is still locked.
    info.VitalNextUnlock = v >= row + 1;
    // These say where the vital line is drawn. For a track from row 5 to row 20, row 5 has the
    // upper half alone, rows 6 to 19 have both, row 20 has the lower half alone, and rows outside
    // have none.
    info.VitalFirst = vi.VitalFirst < row && row <= vi.VitalLast;
    info.VitalLast = vi.VitalFirst <= row && row < vi.VitalLast;
    info.VitalEntry = entry->VitalEntry;
    info.VitalIcon = entry->VitalIconSource;
    info.HightBg = n >= row;
    info.CurHight = n == row;
    info.LevelLimit = row == vi.LevelLimit;
    // The tip needs both answers from the module: that this row is the one up for unlocking on its
    // track, and that it can be unlocked now.
    info.IsCanUnlockNorm = talent.IsCurItemAndUnlcok(row, TalentType::Normal) &&
                           talent.IsCanUnlcokTalent(row, TalentType::Normal);
    info.IsCanUnlockVital =
        talent.IsCurItemAndUnlcok(row, TalentType::Vital) && talent.IsCanUnlcokTalent(row, TalentType::Vital);
    return info;
}

void TalentWidget::Refresh() {
    // Read before the rows are redrawn, since GetItemInfo and OnGetItemByIndex work from this
    // copy.
    viewInfo = Talent().GetTalentViewInfo();
    if (listView != nullptr) {
        listView->RefreshAllShownItems();
    }
    if (m_go_InfoTip != nullptr) {
        // The tip vanishes at once here, without the closing tween; a tween still running would
        // scale it again.
        engine::TweenManager::Instance().Kill(m_go_InfoTip);
        m_go_InfoTip->SetLocalScale(glm::vec3(0.0f));
    }
    SetExtBg();
    MoveToCurIndex();
}

void TalentWidget::MoveToCurIndex() {
    const int n = Talent().LastUnlocked(TalentType::Normal);
    // Row n sits at position n - 1, so n = 10 scrolls to position 9. Up to row 3 the list stays
    // where it is.
    if (listView != nullptr && n > 3) {
        listView->ScrollToIndex(n - 1, 0.0f);
    }
}

// Runs on the level-up event. Unlike Refresh it neither scrolls nor closes the tip, so the
// player's place in the list is kept.
void TalentWidget::UpdateList() {
    viewInfo = Talent().GetTalentViewInfo();
    if (listView != nullptr && inited) {
        listView->RefreshAllShownItems();
    }
}

void TalentWidget::SetExtBg() {
    if (m_img_BottomBgExt != nullptr) {
        // The bottom extension lights up as soon as some talent is unlocked, the top one when all
        // of them are, in line with the bands next to them.
        m_img_BottomBgExt->SetColor(Talent().AllLock() ? maskColor : hightColor);
    }
    if (m_img_TopBgExt != nullptr) {
        m_img_TopBgExt->SetColor(Talent().AllUnLock() ? hightColor : maskColor);
    }
}

engine::SceneObject* TalentWidget::OnGetItemByIndex(engine::ListView& list, int position) {
    if (position < 0) {
        return nullptr;
    }
    engine::SceneObject* item = list.NewItem(kItemTemplate);
    if (item == nullptr) {
        return nullptr;
    }
    // An item may come back from the list with its component in place. Wiring and colours are set
    // just when the component is new, which keeps the click listeners single; the colours must be
    // there before the row is drawn below.
    auto* row = item->GetComponent<TalentWeightItem>();
    if (row == nullptr) {
        row = item->AddComponent<TalentWeightItem>();
        row->Init();
        row->hightColor = hightColor;
        row->maskColor = maskColor;
        row->OnItemClickEvent = [this](int index, TalentType type, engine::SceneObject* node) {
            OnItemClick(index, type, node);
        };
    }
    if (position >= viewInfo.ItemCount) {
        row->HideItem(Talent().AllUnLock());
    } else {
        // Positions count from 0 and talent rows from 1, hence the + 1 in both arguments.
        row->SetData(position + 1, GetItemInfo(position + 1));
    }
    if (position == 0) {
        // A tutorial step waiting for the talent page hears of it once the page is drawn.
        engine::Routines::Start(
            [](engine::LifeToken owner) -> engine::Routine {
                // The lambda captures nothing because its closure object may be gone when the
                // routine resumes. The token is a parameter, so it lives in the coroutine's own
                // frame and can still be asked after the two frames.
                co_await engine::WaitEndOfFrame();
                co_await engine::WaitEndOfFrame();
                if (!owner.Expired()) {
                    GameModule::ModuleCenter::Instance().GuideModule().TryTriggerEvnet(
                        GameModule::GuideModule::NavigateTalentEventID);
                }
            }(Token()),
            Token());
    }
    return item;
}

// Takes a list position, not a row number, and returns null when that position is not on screen.
TalentWeightItem* TalentWidget::ShownRow(int position) const {
    engine::SceneObject* item = listView == nullptr ? nullptr : listView->ShownItem(position);
    return item == nullptr ? nullptr : item->GetComponent<TalentWeightItem>();
}

void TalentWidget::OnItemClick(int row, TalentType type, engine::SceneObject* node) {
    const auto* entry = EntryRow(row);
    if (entry == nullptr || node == nullptr) {
        engine::log::Error("talent tab: row {} has no table row", row);
        return;
    }
    // Remembered for OnUnlockClick, since the unlock button does not say which talent it stands
    // for.
    curIndex = row;
    curType = type;
    const bool normal = type == TalentType::Normal;
    const LocalizationMgr& texts = LocalizationMgr::Instance();
    if (const auto* content = ContentOf(*entry, type)) {
        if (m_text_InfoTitle != nullptr) {
            m_text_InfoTitle->SetText(texts.GetText(content->Title, TextSheet::Common));
        }
        if (m_text_InfoAttribute != nullptr) {
            m_text_InfoAttribute->SetText(texts.GetTextFormat(content->Attribute, TextSheet::Common,
                                                              normal ? entry->AttributeValue : 0));
        }
        if (m_text_InfoDesc != nullptr) {
            m_text_InfoDesc->SetText(texts.GetText(content->Desc, TextSheet::Common));
        }
    } else {
        engine::log::Error("talent tab: row {} has no talent text", row);
    }
    const int cost = normal ? entry->GoldCoin : entry->TalentPoint;
    const int prop = normal ? kGoldProp : kPointProp;
    // Normal talents cost gold and vital ones talent points, so the counter is released and set up
    // again for the currency of this tap.
    priceText.Release();
    priceText.Init(m_text_CurrencyCount,
                   normal ? GameModule::PlayerCurrencyType::GoldCoin
                          : GameModule::PlayerCurrencyType::TalentPoint,
                   cost);
    if (m_img_icon != nullptr) {
        m_img_icon->SetSprite(engine::Assets::Instance().LoadSprite(kEquipAtlas, std::to_string(prop)));
    }
    SetShown(m_tf_red, GameModule::ModuleCenter::Instance().EnoughProp(prop, cost));
    const bool offer = Talent().IsCurItemAndUnlcok(row, type);
    SetShown(m_go_BtnGroup, offer);
    // Comes before the placing below, because BubbleTop reads the height that is set here.
    FitBubble(offer);

    // The node passed in is the icon, so two levels up is the track's Anim object. Hung there, the
    // bubble follows the row when ScrollToTip moves the content.
    engine::SceneObject* holder = node->Parent() == nullptr ? nullptr : node->Parent()->Parent();
    if (m_go_InfoTip != nullptr && holder != nullptr) {
        const glm::vec3 at = holder->InverseTransformPoint(node->Position());
        // The first rows have no room above them in the list: their tip opens below the node. A
        // bubble without its button strip comes down by that strip, so it still ends over the node.
        const float above = offer ? kTipRaise : kTipRaise - kTipButtonRoom;
        // The sign is turned so that the distance grows downwards from the content's origin.
        const float fromListTop =
            m_tf_Content == nullptr ? 0.0f : -m_tf_Content->InverseTransformPoint(node->Position()).y;
        // If above + BubbleTop() is 300 and the node lies 200 down the list, the bubble would
        // stick out, so it goes below the node with its top edge kTipBelow under it. At 400 down
        // it stays above.
        const float raise = fromListTop < above + BubbleTop() ? -(BubbleTop() + kTipBelow) : above;
        m_go_InfoTip->SetParent(holder);
        m_go_InfoTip->SetLocalPosition(at + glm::vec3(0.0f, raise, 0.0f));
        // Needed after an unlock, which switches the tip off instead of shrinking it.
        m_go_InfoTip->SetActive(true);
        engine::TweenManager::Instance().Kill(m_go_InfoTip);
        m_go_InfoTip->SetLocalScale(glm::vec3(0.0f));
        engine::tween::Scale(*m_go_InfoTip, 1.0f, kTipTime);
    }
    // Comes last because it measures the tip where it has just been placed.
    ScrollToTip(row);
}

void TalentWidget::FitBubble(bool withButton) {
    auto* bubble = m_go_InfoTip2 == nullptr ? nullptr : m_go_InfoTip2->GetComponent<engine::RectTransform>();
    if (bubble == nullptr) {
        return;
    }
    // The height and y from the layout are stored on the first call, with zero meaning not stored
    // yet. Later calls work from these numbers, so the cut does not add up from tap to tap.
    if (bubbleLaidOut == glm::vec2(0.0f)) {
        bubbleLaidOut = {bubble->SizeDelta().y, bubble->AnchoredPosition().y};
    }
    const float cut = withButton ? 0.0f : kTipButtonRoom;
    bubble->SetSizeDelta({bubble->SizeDelta().x, bubbleLaidOut.x - cut});
    // Moving up by half the cut holds the top edge of a bubble with a centred pivot: cutting 80
    // takes 40 off each end, and the 40 upwards puts the top back, so the room goes from the
    // bottom.
    bubble->SetAnchoredPosition({bubble->AnchoredPosition().x, bubbleLaidOut.y + cut * 0.5f});
}

float TalentWidget::BubbleTop() const {
    const auto* bubble =
        m_go_InfoTip2 == nullptr ? nullptr : m_go_InfoTip2->GetComponent<engine::RectTransform>();
    // The height of the bubble's top edge over the tip's origin, at full scale. A bubble 200 high
    // with its pivot at 0.5 and a local y of 10 gives 10 + 100 = 110.
    return bubble == nullptr
               ? 0.0f
               : m_go_InfoTip2->LocalPosition().y + bubble->Height() * (1.0f - bubble->Pivot().y);
}

void TalentWidget::ScrollToTip(int row) {
    engine::SceneObject* item = listView == nullptr ? nullptr : listView->ShownItem(row - 1);
    engine::ScrollRect* scroll = listView == nullptr ? nullptr : listView->Scroll();
    engine::RectTransform* content = scroll == nullptr ? nullptr : scroll->Content();
    const auto* bubble =
        m_go_InfoTip2 == nullptr ? nullptr : m_go_InfoTip2->GetComponent<engine::RectTransform>();
    if (item == nullptr || content == nullptr || scroll->Viewport() == nullptr || bubble == nullptr ||
        m_tf_Content == nullptr) {
        return;
    }
    // The bubble and the row, in the viewport's space, once the tip is full size.
    const engine::RectTransform& view = *scroll->Viewport();
    // Edges measured from the viewport's pivot: for a height of 1000 and a pivot of 0.5 they are
    // 500 and -500.
    const float viewTop = view.Height() * (1.0f - view.Pivot().y);
    const float viewBottom = -view.Height() * view.Pivot().y;
    // The tip's scale is still 0 at this moment, so the bubble's edges are computed from the tip's
    // origin and BubbleTop() instead of being read from its world corners.
    const float tipAt = view.Owner()->InverseTransformPoint(m_go_InfoTip->Position()).y;
    const float rowTop = view.Owner()->InverseTransformPoint(item->Position()).y;
    const float top = std::max(tipAt + BubbleTop(), rowTop);
    const float bottom =
        std::min(tipAt + BubbleTop() - bubble->Height(), rowTop - listView->ItemSize(row - 1));
    float shift = 0.0f;
    // If both ends stick out, the top one wins, as the bottom is tested just when the top fits.
    if (top > viewTop) {
        shift = top - viewTop;
    } else if (bottom < viewBottom) {
        shift = bottom - viewBottom;
    }
    if (shift == 0.0f) {
        return;
    }
    // Within the list's edges.
    const float maxOffset = std::max(0.0f, content->Height() - view.Height());
    // A smaller y moves the content down. At y 300 with the top 50 too high, the target is 250; a
    // bottom 50 too low gives a shift of -50 and a target of 350.
    const float target = std::clamp(content->AnchoredPosition().y - shift, 0.0f, maxOffset);
    // Leftover scrolling motion would work against the tween that follows.
    scroll->StopMovement();
    engine::tween::Value(content->AnchoredPosition().y, target, kScrollTime,
                         [scroll = engine::Handle<engine::ScrollRect>(scroll)](float y) {
                             if (engine::ScrollRect* rect = scroll.Get()) {
                                 rect->SetContentPosition({rect->Content()->AnchoredPosition().x, y});
                             }
                         })
        .SetLink(m_tf_Content);
}

void TalentWidget::OnMaskClick() {
    if (m_go_InfoTip != nullptr) {
        // Stops an opening that is still under way, so the tip shrinks from whatever size it has
        // reached. The tip stays active and is merely scaled to nothing.
        engine::TweenManager::Instance().Kill(m_go_InfoTip);
        engine::tween::Scale(*m_go_InfoTip, 0.0f, kTipTime);
    }
}

void TalentWidget::RedrawRow(int row) {
    // Rows off screen are skipped, as the list asks for their data when they come into view. The
    // row after the last talent is a filler, whose band may need the lit colour now.
    if (TalentWeightItem* shown = ShownRow(row - 1)) {
        if (row <= viewInfo.ItemCount) {
            shown->SetData(row, GetItemInfo(row));
        } else {
            shown->HideItem(Talent().AllUnLock());
        }
    }
}

void TalentWidget::OnUnlockClick() {
    // The module decides whether the unlock goes through; on refusal the tip stays open and
    // nothing is redrawn.
    if (!Talent().UnLockTalent(curIndex, curType)) {
        return;
    }
    if (m_go_InfoTip != nullptr) {
        engine::TweenManager::Instance().Kill(m_go_InfoTip);
        m_go_InfoTip->SetActive(false);
    }
    if (TalentWeightItem* shown = ShownRow(curIndex - 1)) {
        // Data first, then the animation: SetData stops the band's fade and plays an idle state,
        // so the reverse order would undo Open.
        shown->SetData(curIndex, GetItemInfo(curIndex));
        shown->Open(curType);
    }
    RedrawRow(curIndex + 1);
    // Earlier rows change too, for instance the upper vital line of the row before, or the current
    // mark that has moved on. Unlocking row 3 redraws rows 2 and 1; unlocking row 10 redraws 9
    // down to 5.
    for (int row = curIndex - 1; row >= curIndex - kRowsAbove && row >= 1; --row) {
        RedrawRow(row);
    }
    SetExtBg();
    engine::Audio::Instance().PlaySound(kUnlockSound);
}

engine::SceneObject* TalentWidget::GetBtnRectFormTalentId(int id) const {
    // The id is used as a row number, so it is turned into a list position. A row that is not on
    // screen has no object to point at: that is logged, and the caller gets null.
    TalentWeightItem* row = ShownRow(id - 1);
    if (row == nullptr) {
        engine::log::Error("引导天赋按钮不在屏幕内");
        return nullptr;
    }
    return row->GetItemBtn();
}

engine::SceneObject* TalentWidget::GetTalentUnlockBtn() const {
    return m_btn_InfoUnlock == nullptr ? nullptr : m_btn_InfoUnlock->Owner();
}

} // namespace GameUI
