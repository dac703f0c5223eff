#pragma once

#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"

#include "engine/anim/Tween.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Routine.h"
#include "engine/render/Color.h"
#include "engine/scene/Component.h"

#include <optional>
#include <string>

namespace engine {
class Button;
class CanvasGroup;
class ListView;
class RectTransform;
class Text;
class UiImage;
} // namespace engine

namespace GameUI {

// One card of the chapter carousel: the chapter's picture, greyed while locked.
// Parts: "RootObj" (scaled by the carousel) with "Icon", "LockObj", "NameTxt" and "DescTxt" under it.
class SelectChapterViewItem : public engine::ComponentOf<SelectChapterViewItem> {
public:
    static constexpr engine::Color maskColor{0.5f, 0.5f, 0.5f, 1.0f};

    static const UIChildren<SelectChapterViewItem>& BoundChildren();

    void Init();
    void SetItemData(int itemIndex, bool unlock, bool isEnd);

    engine::Handle<engine::Text> NameTxt;
    engine::Handle<engine::Text> DescTxt;
    engine::Handle<engine::UiImage> Icon;
    engine::Handle<engine::SceneObject> LockObj;
    engine::Handle<engine::SceneObject> RootObj;
    engine::Handle<engine::CanvasGroup> CanvasGroup;
    int chapterIndex = -1;
};

// The chapter carousel: cards snap to the centre, shrink and fade with their distance from it; the
// snapped chapter's title, description and select button fade in once the carousel has settled.
class SelectChapterView : public UIWindow {
public:
    static constexpr float kFadeTime = 0.3f;
    static constexpr float kFadeOutScaleTime = 0.2f;
    static constexpr double kSettleTime = 0.2;
    static constexpr float kScaleDistance = 1000.0f;
    static constexpr float kMinScale = 0.4f;
    static const UIChildren<SelectChapterView>& BoundChildren();
    static void DeclareBindings();
    // The carousel's size law: 1 at the centre, falling with the distance, never below 0.4.
    static float CardScale(float distance);

    std::string UIPath() const override { return "Lobby/View/"; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalHaveClose; }
    UIAnimation DefualtUIAnimation() const override { return UIAnimation::None; }

    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnCreate() override;
    void OnVisible() override;
    void OnDestroy() override;
    void Close() override;

    int LastSnapIndex() const { return lastSnapIndex; }
    int ItemCount() const;
    engine::ListView* ListView() const { return listView; }

    engine::RectTransform* m_tf_Title = nullptr;
    engine::Text* m_text_Title = nullptr;
    engine::RectTransform* m_tf_ListView = nullptr;
    engine::RectTransform* m_tf_Content = nullptr;
    engine::RectTransform* m_tf_Item = nullptr;
    engine::RectTransform* m_tf_ChapterDesc = nullptr;
    engine::Text* m_text_ChapterDesc = nullptr;
    engine::Text* m_text_SelectTxt = nullptr;
    engine::Button* m_btn_Select = nullptr;
    engine::Text* m_text_SelectBtn = nullptr;
    engine::Text* m_text_Desc = nullptr;
    engine::Button* m_btn_Back = nullptr;

private:
    engine::SceneObject* OnGetItemByIndex(engine::ListView& list, int index);
    void OnLateUpdate();
    void OnSnapTargetChanged(int index);
    void OnBeginDrag();
    void OnEndDrag();
    void StartSettleCheck();
    void StopSettleCheck();
    void OnSnapReadyEnd();
    void RefreshShowInfo(int index);
    void RefreshLastShowInfo();
    void FadeIn();
    void FadeOut();
    void Fade(engine::Handle<engine::Tween>& running, float to, float scaleTime,
              std::optional<engine::Ease> scaleEase);
    void KillFades();
    void OnSelectClick();

    int ChapterCount = 0;
    engine::ListView* listView = nullptr;
    int lastSnapIndex = 0;
    bool OnDrag = false;
    engine::RoutineId checkCor = 0;
    engine::CanvasGroup* titleCanvasGroup = nullptr;
    engine::CanvasGroup* descCanvasGroup = nullptr;
    engine::Handle<engine::Tween> inTween;
    engine::Handle<engine::Tween> outTween;
    engine::Hook lateUpdate;
};

} // namespace GameUI
