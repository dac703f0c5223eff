/*
 * Runs three kinds of window: one that points at a control, one that announces an unlocked feature
 * and one that shows a battle hint while holding the pause. In the first, Guide resolves the
 * control, shrinks a frame onto it and follows it for a while; StartFinger then asks GuideRoom for
 * places for the finger and the skip button. Closing any of them runs a stored callback at most
 * once, after the base class has closed the window. GiveUp is the exception: it drops the callback
 * and sends the error event.
 */
#include "ui/dialogs/GuideView.h"

#include "engine/anim/Tween.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/events/EventBus.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/view/Camera.h"
#include "meta/GuideModule.h"
#include "shell/LocalizationMgr.h"
#include "ui/core/MaskClickCheck.h"
#include "ui/core/PauseHolders.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIMgr.h"
#include "ui/dialogs/GuideRoom.h"

#include <charconv>

namespace GameUI {

namespace {
// The whole text must be a decimal integer that fits an int. Empty text, "3x" and an overflowing
// number all give none.
std::optional<int> ParseInt(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Searches depth first and returns the first match, so a deep match under an early child wins over
// a direct child that comes later. The root's own name is not tested.
engine::SceneObject* FindDescendant(engine::SceneObject& root, const std::string& name) {
    for (int i = 0; i < root.ChildCount(); ++i) {
        engine::SceneObject* child = root.Child(i);
        if (child->Name() == name) {
            return child;
        }
        if (engine::SceneObject* found = FindDescendant(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

// The middle of the world rectangle, which does not depend on the pivot; z is set to 0.
glm::vec3 CentreOf(const engine::RectTransform& rect) {
    const glm::vec2 centre = (rect.WorldMin() + rect.WorldMax()) * 0.5f;
    return {centre, 0.0f};
}

// Canvas units: the finger's gap to the highlight, how much farther each further ring of places
// lies, the skip button's gap to the screen's edge.
constexpr float kFingerGap = 8.0f;
constexpr float kFingerStep = 16.0f;
// The three rings lie 8, 24 and 40 canvas units from the highlight. With twelve places each, that
// makes 36 candidates.
constexpr int kFingerSteps = 3;
constexpr float kSkipMargin = 16.0f;

// World units per canvas unit of a rectangle.
float UnitOf(const engine::RectTransform& rect) {
    // A rectangle 50 wide that spans 100 in the world gives 2. One without width has no ratio to
    // measure and falls back to 1.
    const float width = rect.Width();
    const engine::WorldBounds bounds = engine::BoundsOf(rect);
    return width > 0.0f ? (bounds.max.x - bounds.min.x) / width : 1.0f;
}

float FingerHalf(const engine::RectTransform& finger) {
    const engine::WorldBounds bounds = engine::BoundsOf(finger);
    return (bounds.max.y - bounds.min.y) * 0.5f;
}

// The finger's places around the highlight, each as high as its bounce reaches, nearest first: above,
// below, right and left (the sides also level with its top and its bottom), then off its corners.
std::vector<engine::WorldBounds> FingerSpots(const engine::WorldBounds& focus,
                                             const engine::WorldBounds& finger, float unit) {
    // The bounce is given in canvas units and the boxes are in world units, hence the factor. The
    // extra height goes into the box so that the finger hides nothing at the top of its movement
    // either.
    const glm::vec2 box{finger.max.x - finger.min.x, finger.max.y - finger.min.y + GuideView::kBounce * unit};
    const glm::vec2 mid = (focus.min + focus.max) * 0.5f;
    std::vector<engine::WorldBounds> spots;
    for (int step = 0; step < kFingerSteps; ++step) {
        const float gap = (kFingerGap + step * kFingerStep) * unit;
        const float above = focus.max.y + gap;
        const float below = focus.min.y - gap - box.y;
        const float right = focus.max.x + gap;
        const float left = focus.min.x - gap - box.x;
        // These are lower edges of the box. For a highlight from 0 to 100 and a box 40 high,
        // centre is 30, top is 60 and bottom is 0.
        const float centre = mid.y - box.y * 0.5f;
        const float top = focus.max.y - box.y;
        const float bottom = focus.min.y;
        const glm::vec2 corners[] = {
            {mid.x - box.x * 0.5f, above},
            {mid.x - box.x * 0.5f, below},
            {right, centre},
            {left, centre},
            {right, top},
            {left, top},
            {right, bottom},
            {left, bottom},
            {right, above},
            {left, above},
            {right, below},
            {left, below},
        };
        // The order of the corners is the order of preference, because GuideRoom::Best keeps the
        // earlier of two equal places.
        for (const glm::vec2& corner : corners) {
            spots.push_back({corner, corner + box});
        }
    }
    return spots;
}

// The skip button's places along the screen's two sides, the lowest first, where a thumb reaches.
std::vector<engine::WorldBounds> SkipSpots(const engine::WorldBounds& screen, const engine::WorldBounds& skip,
                                           float unit) {
    const glm::vec2 size = skip.max - skip.min;
    const float margin = kSkipMargin * unit;
    std::vector<engine::WorldBounds> spots;
    // Rows advance by half the button's height, so neighbouring places overlap and small gaps are
    // found. On a screen from 0 to 200 with a margin of 16 and a button 40 high, they start at 16,
    // 36 and so on up to 136: seven rows, each with a left and a right place.
    for (float y = screen.min.y + margin; y + size.y <= screen.max.y - margin; y += size.y * 0.5f) {
        for (const float x : {screen.min.x + margin, screen.max.x - margin - size.x}) {
            spots.push_back({{x, y}, {x + size.x, y + size.y}});
        }
    }
    // GuideRoom::Best needs at least one candidate, so a button that fits nowhere within the
    // margins stays where it is.
    if (spots.empty()) {
        spots.push_back(skip);
    }
    return spots;
}

// One announcement, matched by type. Title and desc pass through LocalizationMgr before they are
// shown; the icon is loaded from the default atlas unless the entry names its own.
struct UnlockText {
    int type;
    const char* title;
    const char* desc;
    const char* icon;
    const char* atlas = "SpriteAtlas/Others/UI_Lobby";
};
// The sign-in (7) has no lobby tab: its icon is the combat tab's sign-in button.
constexpr UnlockText kUnlocks[] = {
    {0, "商店解锁", "商店", "lobby_shop_foucs"},
    {1, "装备解锁", "装备", "lobby_equipment_focus"},
    {4, "天赋解锁", "科技", "lobby_talent_focus"},
    {5, "任务解锁", "任务", "tb_rw"},
    {6, "七日任务解锁", "七日活动挑战", "tb_qrhd"},
    {7, "签到解锁", "签到", "side_signin", "SpriteAtlas/Others/UI_MainLobby"},
};
} // namespace

engine::EventId CurrenGuideGroupErrorEventID() {
    return GameModule::GuideModule::CurrenGuideGroupErrorEventID;
}

const UIChildren<GuideView>& GuideView::BoundChildren() {
    static const UIChildren<GuideView> children{
        {"m_tf_guideMask", &GuideView::m_tf_guideMask},
        {"m_tf_guideMask/TargetArea", BindKind::Rect},
        {"m_rect_mask", &GuideView::m_rect_mask},
        {"m_tf_finger", &GuideView::m_tf_finger, BindKind::Rect},
        {"m_btn_close", &GuideView::m_btn_close},
    };
    return children;
}

void GuideView::DeclareBindings() {
    UIBindings::DeclareWindow<GuideView>();
}

void GuideView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void GuideView::OnRegisterEvent() {
    if (m_btn_close != nullptr) {
        // Skipping runs the stored callback through Close first and sends the error event only
        // afterwards.
        m_btn_close->OnClick().AddListener(
            [this] {
                Close();
                engine::EventBus::Instance().Send(CurrenGuideGroupErrorEventID());
            },
            Token());
    }
}

void GuideView::OnCreate() {
    // The hole mask never draws and never catches taps: the mask check below does the work.
    if (m_tf_guideMask != nullptr) {
        m_tf_guideMask->SetActive(false);
    }
}

// The first parameter names an object in the scene, an optional second a descendant of it, and an
// optional third a child index below that. A name that cannot be resolved logs an error and closes
// the window; callBack is passed on only once a control is found.
void GuideView::Guide(const std::vector<std::string>& targetParameter, std::function<void()> callBack) {
    if (targetParameter.empty()) {
        engine::log::Error("引导弹窗参数为空");
        Close();
        return;
    }
    engine::SceneObject* found = engine::Scene::Main().Find(targetParameter[0]);
    if (found == nullptr || engine::RectOf(found) == nullptr) {
        engine::log::Error("引导弹窗找不到点击控件: {}", targetParameter[0]);
        Close();
        return;
    }
    if (targetParameter.size() > 1) {
        engine::SceneObject* descendant = FindDescendant(*found, targetParameter[1]);
        if (descendant == nullptr) {
            engine::log::Error("引导弹窗找不到点击控件: {}", targetParameter[1]);
            Close();
            return;
        }
        found = descendant;
        if (targetParameter.size() > 2) {
            const std::optional<int> index = ParseInt(targetParameter[2]);
            // A bad index is no error: if it is not a number, is out of range or leads to a child
            // without a rectangle, the descendant itself stays the target.
            engine::SceneObject* child =
                index && *index >= 0 && *index < found->ChildCount() ? found->Child(*index) : nullptr;
            if (child != nullptr && engine::RectOf(child) != nullptr) {
                found = child;
            }
        }
    }
    Guide(engine::RectOf(found), std::move(callBack));
}

// Only the centre is tested, so a control that is partly cut off by the screen's edge still counts
// as visible. Without a camera the viewport point defaults to the middle and the test passes.
bool GuideView::OnScreen(const engine::RectTransform& target) {
    const engine::Camera* camera = UIMgr::Instance().Camera();
    const glm::vec3 viewport =
        camera == nullptr ? glm::vec3(0.5f) : camera->WorldToViewport(CentreOf(target));
    return viewport.x >= 0.0f && viewport.x <= 1.0f && viewport.y >= 0.0f && viewport.y <= 1.0f;
}

// Read afresh on each call, so the frame can follow a moving control; a target that is gone gives
// the origin.
glm::vec3 GuideView::TargetPosition() const {
    const engine::RectTransform* target = _target.Get();
    return target == nullptr ? glm::vec3(0.0f) : CentreOf(*target);
}

void GuideView::GiveUp() {
    engine::EventBus::Instance().Send(CurrenGuideGroupErrorEventID());
    // Cleared before Close, which would otherwise run the callback as if the step had been
    // completed.
    _callBack = nullptr;
    Close();
}

// Takes the control by pointer, connects the mask check to it and starts the animation. The target
// must be active and have its centre on the screen, otherwise GiveUp ends the step.
void GuideView::Guide(engine::RectTransform* target, std::function<void()> callBack) {
    if (target == nullptr || target->Owner() == nullptr) {
        engine::log::Error("引导弹窗找不到点击控件: ");
        Close();
        return;
    }
    // The handler can be called after the window is gone, so it checks the token before it touches
    // this.
    MaskClickCheck::Point(*target, [token = Token(), this] {
        if (!token.Expired()) {
            Close();
        }
    });
    _target = target;
    _callBack = std::move(callBack);
    if (!target->Owner()->ActiveInHierarchy()) {
        engine::log::Error("该控件被隐藏 移除该引导组");
        GiveUp();
        return;
    }
    const glm::vec3 at = CentreOf(*target);
    if (!OnScreen(*target)) {
        engine::log::Error("屏幕内没有该控件 移除该引导组");
        GiveUp();
        return;
    }
    engine::SceneObject* root = gameObject();
    if (m_rect_mask != nullptr && root != nullptr) {
        m_rect_mask->SetSizeDelta({kMaskStart, kMaskStart});
        m_rect_mask->Owner()->SetPosition(at);
        // The position is set at once while the size shrinks from kMaskStart to the control's own
        // size, so the frame closes in around a fixed centre.
        engine::tween::SizeDelta(*m_rect_mask, target->Size(), kMaskTime).SetLink(root);
    }
    // The control may still be sliding into place: follow it a few times, then point at it.
    auto recentre = std::make_shared<int>(0);
    engine::Sequence& follow = engine::tween::NewSequence();
    for (int i = 0; i < kRecentres; ++i) {
        // Each step waits 0.1 s and recentres the frame on the control's current position. The
        // shared counter lets the last step start the finger, by which time the control should
        // have settled.
        follow.AppendInterval(0.1f).AppendCallback([this, recentre] {
            if (m_rect_mask != nullptr) {
                m_rect_mask->Owner()->SetPosition(TargetPosition());
            }
            if (++*recentre == kRecentres) {
                StartFinger();
            }
        });
    }
    follow.SetLink(root);
}

// Places the finger, then the skip button, then starts the endless bounce. The order matters
// because each placed item is reserved before the next one looks for room.
void GuideView::StartFinger() {
    // Stops an earlier bounce, which was registered with this window as its target and would
    // otherwise compete for the finger's position.
    engine::TweenManager::Instance().Kill(this);
    const engine::RectTransform* target = _target.Get();
    engine::SceneObject* root = gameObject();
    const engine::RectTransform* screen = engine::RectOf(root);
    const engine::RectTransform* finger = engine::RectOf(m_tf_finger);
    if (finger == nullptr || target == nullptr || screen == nullptr) {
        return;
    }
    const engine::WorldBounds focus = engine::BoundsOf(*target);
    GuideRoom room(*root, engine::BoundsOf(*screen), focus, target->Owner()->Parent());
    // The frame is still shrinking onto the control, where it ends.
    room.Reserve(focus);
    const float unit = UnitOf(*finger);
    // The chosen box covers the whole bounce, not just the finger at rest.
    fingerReach = room.Best(FingerSpots(focus, engine::BoundsOf(*finger), unit));
    room.Reserve(fingerReach);
    // The finger rests at the bottom of its reach. If it is 40 high and the bounce adds 20, a
    // reach from 0 to 60 puts its centre at 20, and the upward move fills the rest.
    m_tf_finger->SetPosition(
        {(fingerReach.min.x + fingerReach.max.x) * 0.5f, fingerReach.min.y + FingerHalf(*finger), 0.0f});
    PlaceSkip(room);

    // The bounce moves the finger in local coordinates, so its base is read back only after the
    // world position has been set.
    glm::vec3 local = m_tf_finger->LocalPosition();
    local.z = 0.0f;
    m_tf_finger->SetLocalPosition(local);
    engine::Sequence& bounce = engine::tween::NewSequence();
    bounce.Append(engine::tween::LocalMoveY(*m_tf_finger, local.y + kBounce, 0.2f))
        .Append(engine::tween::LocalMoveY(*m_tf_finger, local.y, 0.2f));
    // Loops without end; it stops when Close or a new StartFinger kills the tweens of this window.
    bounce.SetLoops(-1).SetTarget(this).SetLink(root);
}

// Expects a room in which the highlight and the finger's reach are already reserved, so the button
// avoids both.
void GuideView::PlaceSkip(const GuideRoom& room) {
    engine::RectTransform* skip = m_btn_close == nullptr ? nullptr : engine::RectOf(m_btn_close->Owner());
    const engine::RectTransform* screen = engine::RectOf(gameObject());
    if (skip == nullptr || screen == nullptr) {
        return;
    }
    const engine::WorldBounds box = engine::BoundsOf(*skip);
    const engine::WorldBounds spot = room.Best(SkipSpots(engine::BoundsOf(*screen), box, UnitOf(*skip)));
    // SetPosition moves the pivot, not the corner. A pivot of 0.5 by 0.5 yields the middle of the
    // chosen box, and one of 1 by 0 its lower right corner. The button keeps its own depth.
    const glm::vec2 pivot = spot.min + (spot.max - spot.min) * skip->Pivot();
    m_btn_close->Owner()->SetPosition({pivot, m_btn_close->Owner()->Position().z});
}

void GuideView::Close() {
    engine::TweenManager::Instance().Kill(this);
    UIWindow::Close();
    // The callback is moved out before it runs, so a nested Close from inside it finds nothing
    // left to call.
    if (auto callBack = std::exchange(_callBack, nullptr)) {
        callBack();
    }
}

const UIChildren<UnlockView>& UnlockView::BoundChildren() {
    static const UIChildren<UnlockView> children{
        {"bg/m_img_unlcokIcon", &UnlockView::m_img_unlcokIcon},
        {"bg/title/m_text_title", &UnlockView::m_text_title},
        {"bg/desc/m_text_desc", &UnlockView::m_text_desc},
    };
    return children;
}

void UnlockView::DeclareBindings() {
    UIBindings::DeclareWindow<UnlockView>();
}

void UnlockView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

// Fills in the texts and icon for the given type and plays a short pop on the icon. A type that is
// not a number or not in the table leaves the content as it was, but the pop still plays and the
// callback is still stored.
void UnlockView::Init(const std::string& type, std::function<void()> callBack) {
    const std::optional<int> n = ParseInt(type);
    for (const UnlockText& unlock : kUnlocks) {
        if (!n || unlock.type != *n) {
            continue;
        }
        const LocalizationMgr& texts = LocalizationMgr::Instance();
        if (m_text_title != nullptr) {
            m_text_title->SetText(texts.GetText(unlock.title, GameConfig::Enum::TextSheet::UI));
        }
        if (m_text_desc != nullptr) {
            m_text_desc->SetText(texts.GetText(unlock.desc, GameConfig::Enum::TextSheet::UI));
        }
        if (m_img_unlcokIcon != nullptr) {
            m_img_unlcokIcon->SetSprite(engine::Assets::Instance().LoadSprite(unlock.atlas, unlock.icon));
        }
    }
    if (m_img_unlcokIcon != nullptr && gameObject() != nullptr) {
        engine::SceneObject& icon = *m_img_unlcokIcon->Owner();
        // The pop is registered under the icon, so calling Init again replaces a running one
        // instead of stacking a second on top.
        engine::TweenManager::Instance().Kill(&icon);
        // The tween runs over several frames, so it holds a handle and skips the scaling once the
        // icon no longer exists.
        const engine::Handle<engine::SceneObject> handle(&icon);
        const auto scaleTo = [handle](float from, float to, float duration) -> engine::Tween& {
            return engine::tween::Value(from, to, duration, [handle](float value) {
                if (engine::SceneObject* live = handle.Get()) {
                    live->SetLocalScale({value, value, 0.0f});
                }
            });
        };
        // After half a second the icon drops from 1.3 to normal size, swells to 1.1 and settles
        // back at 1, which ends 0.9 s after the start.
        engine::Sequence& pop = engine::tween::NewSequence();
        pop.AppendInterval(0.5f)
            .Append(scaleTo(1.3f, 1.0f, 0.2f))
            .Append(scaleTo(1.0f, 1.1f, 0.1f))
            .Append(scaleTo(1.1f, 1.0f, 0.1f));
        pop.SetTarget(&icon).SetLink(gameObject());
    }
    _callBack = std::move(callBack);
}

void UnlockView::Close() {
    UIWindow::Close();
    if (auto callBack = std::exchange(_callBack, nullptr)) {
        callBack();
    }
}

// A hint page binds nothing: its texts localise themselves and the modal mask behind it closes it.
const UIChildren<BattleGuideView>& BattleGuideView::BoundChildren() {
    static const UIChildren<BattleGuideView> children;
    return children;
}

void BattleGuideView::DeclareBindings() {
    UIBindings::DeclareWindow<BattleGuideView>();
}

// Each hint window holds the pause in its own name: closing one whose continuation opens the next
// hint leaves the battle paused under the new one.
std::string BattleGuideView::PauseHolder() const {
    // Hold and Release must pass the same name, and the window id keeps two open hints apart.
    return "BattleGuideView" + std::to_string(WindowId());
}

void BattleGuideView::OnVisible() {
    PauseHolders::Instance().Hold(PauseHolder());
}

void BattleGuideView::Close() {
    // Set before the base class closes the window, so that OnDestroy leaves the release to this
    // method, which must wait for the callback.
    closing = true;
    UIWindow::Close();
    if (auto callBack = std::exchange(_callBack, nullptr)) {
        callBack();
    }
    // Released only after the callback: a next hint opened there can take its own hold first, so
    // the battle does not resume in between.
    PauseHolders::Instance().Release(PauseHolder());
}

void BattleGuideView::OnDestroy() {
    // Closed with every window (an entry switch): its hold goes too.
    if (!closing) {
        PauseHolders::Instance().Release(PauseHolder());
    }
}

} // namespace GameUI
