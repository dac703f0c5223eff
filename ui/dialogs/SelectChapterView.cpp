/*
 * Shows the chapters as a row of cards that snaps to the centre, with a title, description and
 * select button for the centred one. Each change of snap target restarts a short wait; if the list
 * is still on that target when it ends, the texts are filled and faded in. Dragging fades them
 * out, and a target change during a drag starts no wait until the drag ends. lastSnapIndex links
 * the steps: the wait checks it, the texts follow it and the select button stores it as the
 * player's chapter.
 */
#include "ui/dialogs/SelectChapterView.h"

#include "config/lobby/ChapterTables.h"
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollRect.h"
#include "meta/LobbyTables.h"
#include "meta/ModuleCenter.h"
#include "shell/LocalizationMgr.h"
#include "shell/LocalizationText.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UICommon.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace GameUI {

namespace {

using GameConfig::Enum::TextSheet;

constexpr const char* kBase = "Main/CenterPanel/BG/";
constexpr const char* kComingSoonSprite = "00000";

std::string At(const char* path) {
    return std::string(kBase) + path;
}

GameModule::PlayerModule& Player() {
    return GameModule::ModuleCenter::Instance().PlayerModule();
}

} // namespace

const UIChildren<SelectChapterViewItem>& SelectChapterViewItem::BoundChildren() {
    static const UIChildren<SelectChapterViewItem> parts{
        {"", &SelectChapterViewItem::CanvasGroup},
        {"RootObj", &SelectChapterViewItem::RootObj},
        {"RootObj/Icon", &SelectChapterViewItem::Icon},
        {"RootObj/LockObj", &SelectChapterViewItem::LockObj},
        {"RootObj/NameTxt", &SelectChapterViewItem::NameTxt},
        {"RootObj/DescTxt", &SelectChapterViewItem::DescTxt},
    };
    return parts;
}

void SelectChapterViewItem::Init() {
    UIBindings::Bind(*this, Owner());
}

// Three cases: an index with a chapter row gets its own sprite, tinted and locked if not yet open;
// a spacer at either end stops after the texts; what is left is the coming-soon card, white and
// without a lock. Lock and colour are set both ways because a reused item may carry the state of
// another index.
void SelectChapterViewItem::SetItemData(int itemIndex, bool unlock, bool isEnd) {
    chapterIndex = itemIndex;
    if (engine::Text* name = NameTxt.Get()) {
        name->SetText("章节" + std::to_string(itemIndex));
    }
    if (engine::Text* desc = DescTxt.Get()) {
        desc->SetText("这里是章节" + std::to_string(itemIndex));
    }
    engine::UiImage* icon = Icon.Get();
    engine::SceneObject* lock = LockObj.Get();
    if (const auto* row = GameModule::LobbyTables().TbChapterMain().GetOrDefault(itemIndex)) {
        if (icon != nullptr) {
            icon->SetSprite(
                engine::Assets::Instance().LoadSprite(kChapterAtlas, std::to_string(row->SourceID)));
            icon->SetNativeSize();
            icon->SetColor(unlock ? engine::Color::White() : maskColor);
        }
        if (lock != nullptr) {
            lock->SetActive(!unlock);
        }
        return;
    }
    if (isEnd) {
        return;
    }
    if (icon != nullptr) {
        icon->SetSprite(engine::Assets::Instance().LoadSprite(kChapterAtlas, kComingSoonSprite));
        icon->SetNativeSize();
        icon->SetColor(engine::Color::White());
    }
    if (lock != nullptr) {
        lock->SetActive(false);
    }
}

// Full size at the centre, shrinking evenly on both sides down to kMinScale. At a quarter of
// kScaleDistance the result is 0.75, provided kMinScale is no larger.
float SelectChapterView::CardScale(float distance) {
    return std::clamp(1.0f - std::abs(distance) / kScaleDistance, kMinScale, 1.0f);
}

const UIChildren<SelectChapterView>& SelectChapterView::BoundChildren() {
    static const UIChildren<SelectChapterView> children{
        {At("m_tf_Title"), &SelectChapterView::m_tf_Title, BindKind::CanvasGroup},
        {At("m_tf_Title/m_text_Title"), &SelectChapterView::m_text_Title},
        {At("m_tf_ListView"), &SelectChapterView::m_tf_ListView},
        {At("m_tf_ListView"), &SelectChapterView::listView},
        {At("m_tf_ListView/Viewport/m_tf_Content"), &SelectChapterView::m_tf_Content},
        {At("m_tf_ListView/Viewport/m_tf_Content/m_tf_Item"), &SelectChapterView::m_tf_Item},
        {At("m_tf_ListView/Viewport/m_tf_Content/m_tf_Item"), SelectChapterViewItem::BoundChildren()},
        {At("m_tf_ListView/Viewport/m_tf_Content/Empty"), BindKind::Rect},
        {At("m_tf_ChapterDesc"), &SelectChapterView::m_tf_ChapterDesc, BindKind::CanvasGroup},
        {At("m_tf_ChapterDesc/m_text_ChapterDesc"), &SelectChapterView::m_text_ChapterDesc},
        {At("m_tf_ChapterDesc/m_text_SelectTxt"), &SelectChapterView::m_text_SelectTxt},
        {At("m_tf_ChapterDesc/m_btn_Select"), &SelectChapterView::m_btn_Select},
        {At("m_tf_ChapterDesc/m_btn_Select/m_text_SelectBtn"), &SelectChapterView::m_text_SelectBtn},
        {At("m_text_Desc"), &SelectChapterView::m_text_Desc},
        {At("m_btn_Back"), &SelectChapterView::m_btn_Back},
    };
    return children;
}

void SelectChapterView::DeclareBindings() {
    UIBindings::DeclareWindow<SelectChapterView>();
}

void SelectChapterView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void SelectChapterView::OnRegisterEvent() {
    if (m_btn_Select != nullptr) {
        m_btn_Select->OnClick().AddListener([this] { OnSelectClick(); }, Token());
    }
    if (m_btn_Back != nullptr) {
        m_btn_Back->OnClick().AddListener([this] { Close(); }, Token());
    }
    if (listView != nullptr) {
        listView->OnSnapTargetChanged().AddListener([this](int index) { OnSnapTargetChanged(index); },
                                                    Token());
        if (engine::ScrollRect* scroll = listView->Scroll()) {
            scroll->OnDragBegan().AddListener([this] { OnBeginDrag(); }, Token());
            scroll->OnDragEnded().AddListener([this] { OnEndDrag(); }, Token());
        }
    }
    // The hook captures this, so Close and OnDestroy both reset the handle that holds it.
    lateUpdate =
        engine::FrameLoop::Instance().AddHook(engine::FramePhase::LateUpdate, [this] { OnLateUpdate(); });
}

void SelectChapterView::OnCreate() {
    // The title joins the number to the chapter's name: it is filled again in the new language.
    LocalizationMgr::Instance().OnLanguageChanged().AddListener(
        [this] {
            if (lastSnapIndex >= 1 && lastSnapIndex <= ChapterCount) {
                RefreshShowInfo(lastSnapIndex);
            }
        },
        Token());
    // Has to come before Init, because ItemCount and the item callback work from it.
    ChapterCount = Player().GetAllChapterCount();
    if (listView != nullptr) {
        listView->Init(ItemCount(),
                       [this](engine::ListView& list, int index) { return OnGetItemByIndex(list, index); });
    }
    titleCanvasGroup =
        m_tf_Title == nullptr ? nullptr : m_tf_Title->Owner()->GetComponent<engine::CanvasGroup>();
    descCanvasGroup = m_tf_ChapterDesc == nullptr
                          ? nullptr
                          : m_tf_ChapterDesc->Owner()->GetComponent<engine::CanvasGroup>();
}

// Chapters take indices 1 to ChapterCount, followed by the coming-soon card, with an empty spacer
// at each end that lets the first and last card reach the centre. With 10 chapters there are 13
// items: 0 and 12 are spacers and 11 is the coming-soon card.
int SelectChapterView::ItemCount() const {
    return ChapterCount + 3;
}

engine::SceneObject* SelectChapterView::OnGetItemByIndex(engine::ListView& list, int index) {
    if (index < 0 || index >= ItemCount()) {
        return nullptr;
    }
    const bool isEnd = index == 0 || index == ChapterCount + 2;
    engine::SceneObject* item = list.NewItem(isEnd ? "Empty" : "m_tf_Item");
    if (item == nullptr) {
        return nullptr;
    }
    // An item handed out by the list may already have its card, so the component is added and
    // bound just the first time.
    auto* card = item->GetComponent<SelectChapterViewItem>();
    if (card == nullptr) {
        card = item->AddComponent<SelectChapterViewItem>();
        card->Init();
    }
    // With chapter 3 as the highest unlocked, cards 1 to 3 are open and 4 onwards are locked.
    card->SetItemData(index, Player().GetUnLockChapter() >= index, isEnd);
    return item;
}

// Resizes the shown cards on every late update from their distance to the snap centre. Opacity
// uses the same factor as scale, and the scale goes on RootObj, so the item the list positions
// keeps its own scale.
void SelectChapterView::OnLateUpdate() {
    if (listView == nullptr) {
        return;
    }
    for (int index : listView->ShownIndices()) {
        engine::SceneObject* item = listView->ShownItem(index);
        auto* card = item == nullptr ? nullptr : item->GetComponent<SelectChapterViewItem>();
        if (card == nullptr) {
            continue;
        }
        const float s = CardScale(listView->DistanceToSnapCenter(index));
        if (engine::CanvasGroup* group = card->CanvasGroup.Get()) {
            group->alpha = s;
        }
        if (engine::SceneObject* root = card->RootObj.Get()) {
            root->SetLocalScale({s, s, 1.0f});
        }
    }
}

void SelectChapterView::OnVisible() {
    engine::Audio::Instance().PlaySound(kPopupSound);
    const int chapter = Player().GetChapter();
    // A stored chapter of 0 opens on chapter 1, as index 0 is a spacer.
    const int item = chapter == 0 ? 1 : chapter;
    if (listView != nullptr && m_tf_ListView != nullptr && m_tf_Item != nullptr) {
        // The offset is the gap left beside a centred card: a list 720 wide and a card 300 wide
        // give 360 - 150 = 210.
        listView->ScrollToIndex(item, m_tf_ListView->Size().x / 2.0f - m_tf_Item->Size().x / 2.0f);
    }
    // Alpha and scale go to 0 before FadeIn because the fade starts from the current values.
    for (engine::CanvasGroup* group : {titleCanvasGroup, descCanvasGroup}) {
        if (group != nullptr) {
            group->alpha = 0.0f;
        }
    }
    if (m_tf_Title != nullptr) {
        m_tf_Title->Owner()->SetLocalScale(glm::vec3(0.0f));
    }
    if (m_btn_Select != nullptr) {
        m_btn_Select->Owner()->SetLocalScale(glm::vec3(0.0f));
    }
    FadeIn();
    // Called by hand so that the texts get filled even if the list reports no change of target.
    OnSnapTargetChanged(item);
}

// Each new target cancels the pending wait, so the texts aren't refreshed for cards that merely
// pass by. During a drag the index is just recorded, and OnEndDrag starts the wait.
void SelectChapterView::OnSnapTargetChanged(int index) {
    StopSettleCheck();
    lastSnapIndex = index;
    if (!OnDrag) {
        StartSettleCheck();
    }
}

void SelectChapterView::OnBeginDrag() {
    OnDrag = true;
    FadeOut();
}

void SelectChapterView::OnEndDrag() {
    OnDrag = false;
    if (checkCor == 0) {
        StartSettleCheck();
    }
}

void SelectChapterView::StartSettleCheck() {
    StopSettleCheck();
    // The view is passed as a parameter rather than captured: parameters are copied into the
    // coroutine's frame, while captures live in the temporary lambda, which is gone by the time
    // the wait resumes.
    checkCor = engine::Routines::Start(
        [](SelectChapterView* view) -> engine::Routine {
            co_await engine::WaitSeconds(kSettleTime);
            view->OnSnapReadyEnd();
        }(this),
        Token());
}

void SelectChapterView::StopSettleCheck() {
    if (checkCor != 0) {
        engine::Routines::Stop(checkCor);
        checkCor = 0;
    }
}

void SelectChapterView::OnSnapReadyEnd() {
    // Cleared first, since this runs inside the routine itself: a StopSettleCheck reached from
    // here would otherwise try to stop the routine that is executing.
    checkCor = 0;
    if (listView == nullptr || listView->NearestIndex() != lastSnapIndex) {
        return;
    }
    // The spacers can't be chosen: with 10 chapters, 0 becomes 1 and 12 becomes 11. The clamped
    // value is stored because OnSelectClick uses it.
    const int index = std::clamp(lastSnapIndex, 1, ChapterCount + 1);
    lastSnapIndex = index;
    listView->SnapTo(index);
    if (index == ChapterCount + 1) {
        RefreshLastShowInfo();
    } else {
        RefreshShowInfo(index);
    }
}

// Shows either the select button or the unlock hint, never both. A locked chapter 5 asks for
// chapter 4 to be finished. If the table has no row, the old title and description stay.
void SelectChapterView::RefreshShowInfo(int index) {
    const int unlocked = Player().GetUnLockChapter();
    if (m_btn_Select != nullptr) {
        m_btn_Select->Owner()->SetActive(unlocked >= index);
    }
    if (m_text_SelectTxt != nullptr) {
        m_text_SelectTxt->Owner()->SetActive(unlocked < index);
        LocalizationExtensoin::SetLocalTextFormat(*m_text_SelectTxt, "通关第{0}章解锁", TextSheet::UI,
                                                  {std::to_string(index - 1)});
    }
    const LocalizationMgr& texts = LocalizationMgr::Instance();
    if (const auto* row = GameModule::LobbyTables().TbChapterMain().GetOrDefault(index)) {
        if (m_text_Title != nullptr) {
            m_text_Title->SetText(std::to_string(index) + "." + texts.GetText(row->Title, TextSheet::Common));
        }
        if (m_text_ChapterDesc != nullptr) {
            LocalizationExtensoin::SetLocalText(*m_text_ChapterDesc, row->Desc, TextSheet::Common);
        }
    }
    FadeIn();
}

// Neither the button nor the hint applies to the coming-soon card, and hiding the button keeps
// ChapterCount + 1 from being picked as a chapter.
void SelectChapterView::RefreshLastShowInfo() {
    if (m_btn_Select != nullptr) {
        m_btn_Select->Owner()->SetActive(false);
    }
    if (m_text_SelectTxt != nullptr) {
        m_text_SelectTxt->Owner()->SetActive(false);
    }
    if (m_text_Title != nullptr) {
        LocalizationExtensoin::SetLocalText(*m_text_Title, "新的挑战", TextSheet::UI);
    }
    if (m_text_ChapterDesc != nullptr) {
        LocalizationExtensoin::SetLocalText(*m_text_ChapterDesc, "即将推出，敬请期待！", TextSheet::UI);
    }
    FadeIn();
}

void SelectChapterView::FadeIn() {
    Fade(inTween, 1.0f, kFadeTime, engine::Ease::InOutBack);
}

void SelectChapterView::FadeOut() {
    Fade(outTween, 0.0f, kFadeOutScaleTime, std::nullopt);
}

void SelectChapterView::Fade(engine::Handle<engine::Tween>& running, float to, float scaleTime,
                             std::optional<engine::Ease> scaleEase) {
    if (engine::Tween* tween = running.Get()) {
        tween->Kill();
    }
    const float from = titleCanvasGroup == nullptr ? 1.0f - to : titleCanvasGroup->alpha;
    running = &engine::tween::Value(from, to, kFadeTime, [this](float alpha) {
                   for (engine::CanvasGroup* group : {titleCanvasGroup, descCanvasGroup}) {
                       if (group != nullptr) {
                           group->alpha = alpha;
                       }
                   }
               }).SetLink(gameObject());
    for (engine::SceneObject* scaled : {m_tf_Title == nullptr ? nullptr : m_tf_Title->Owner(),
                                        m_btn_Select == nullptr ? nullptr : m_btn_Select->Owner()}) {
        if (scaled != nullptr) {
            // A scale tween still running on the object would fight the new one over the same
            // value.
            engine::TweenManager::Instance().Kill(scaled);
            engine::Tween& scale = engine::tween::Scale(*scaled, to, scaleTime);
            if (scaleEase) {
                scale.SetEase(*scaleEase);
            }
        }
    }
}

// The alpha tweens call back into this window, so Close ends them before closing it.
void SelectChapterView::KillFades() {
    for (engine::Tween* tween : {inTween.Get(), outTween.Get()}) {
        if (tween != nullptr) {
            tween->Kill();
        }
    }
}

void SelectChapterView::OnSelectClick() {
    Player().SetChapter(lastSnapIndex);
    Close();
}

void SelectChapterView::Close() {
    lateUpdate = {};
    KillFades();
    UIWindow::Close();
}

// Repeats the hook release for a window destroyed without Close, and cancels a wait that would
// resume into a destroyed view.
void SelectChapterView::OnDestroy() {
    StopSettleCheck();
    lateUpdate = {};
}

} // namespace GameUI
