#pragma once

#include "ui/core/CurrencyTextWidget.h"
#include "ui/core/UIBindings.h"
#include "ui/lobby/ILobbyCenterWeightBase.h"

#include "engine/core/Routine.h"
#include "engine/events/EventBus.h"
#include "engine/render/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "meta/TalentModule.h"

#include <functional>

namespace engine {
class Animator;
class Button;
class ListView;
class Text;
class UiImage;
} // namespace engine

namespace GameUI {

using GameModule::TalentType;

// What one ladder row shows, worked out from the module's unlocked rows.
struct TalentItemInfo {
    bool NormalUnlock = false;
    // A line joins the normal node to the row before it.
    bool NoramlFist = false;
    // A line joins the normal node to the row after it.
    bool NormalLast = false;
    int NormalEntry = 0;
    int NormalIcon = 0;
    // The level this row opens; 0 when it opens none.
    int Level = 0;
    bool VitalUnlock = false;
    bool VitalNextUnlock = false;
    // The vital column's line runs to the row before it.
    bool VitalFirst = false;
    // The vital column's line runs to the row after it.
    bool VitalLast = false;
    int VitalEntry = 0;
    int VitalIcon = 0;
    bool HightBg = false;
    // The row of the last unlocked normal talent.
    bool CurHight = false;
    // The last row of the player's level.
    bool LevelLimit = false;
    bool IsCanUnlockNorm = false;
    bool IsCanUnlockVital = false;
    bool operator==(const TalentItemInfo&) const = default;
};

using TalentItemClick = std::function<void(int index, TalentType type, engine::SceneObject* node)>;

// One row of the talent ladder: the normal node, the vital node where the row has one, the lines
// to the neighbouring rows and the level mark. The ladder runs down the screen from its first row,
// so a row's lines "to the row before" point up. Parts, by path below the row: "HightImg",
// "LimitLineObj", "LevelLimitLineObj", "Level" (with "UnlockBg", "LockBg", "LevelTxt"), and for each
// track, "Normal" and "Vital": the column (with "UpLine", "UpLineLock", "BottomLine",
// "BottomLineLock" and the animator "Anim"), the node box "Anim/Node" (with "UnlockBg", "LockBg",
// "Icon" the button, "EntryTxt", "LockTip").
class TalentWeightItem : public engine::ComponentOf<TalentWeightItem> {
public:
    // Where the unlock line starts and ends its climb, relative to the row.
    static constexpr float kLimitLineFrom = 120.0f;
    static constexpr float kLimitLineTo = -100.0f;
    static constexpr float kLimitLineTime = 0.2f;
    static constexpr float kFadeTime = 0.5f;
    static const UIChildren<TalentWeightItem>& BoundChildren();

    void Init();
    void SetData(int index, const TalentItemInfo& info);
    void HideItem(bool allUnLock);
    void Open(TalentType type);
    void UpdateUpTip(bool isNormShow, bool isVitalShow);
    engine::SceneObject* GetItemBtn() const { return NormalLockBgObj.Get(); }
    void OnNormalClick();
    void OnVitalClick();

    // One track's parts.
    struct Track {
        static const UIChildren<Track>& BoundChildren();

        engine::Handle<engine::SceneObject> Column;
        engine::Handle<engine::SceneObject> Node;
        engine::Handle<engine::UiImage> IconImg;
        engine::Handle<engine::Text> EntryTxt;
        engine::Handle<engine::SceneObject> UnlockBgObj;
        engine::Handle<engine::SceneObject> LockBgObj;
        engine::Handle<engine::Animator> Anim;
        engine::Handle<engine::SceneObject> LockTip;
        engine::Handle<engine::SceneObject> UpLineImg;
        engine::Handle<engine::SceneObject> UpLineLockImg;
        engine::Handle<engine::SceneObject> BottomLineImg;
        engine::Handle<engine::SceneObject> BottomLineLockImg;
    };
    Track Normal;
    Track Vital;
    engine::Handle<engine::SceneObject> NormalLockBgObj;
    engine::Handle<engine::SceneObject> LevelObj;
    engine::Handle<engine::SceneObject> LevelUnlockBgObj;
    engine::Handle<engine::SceneObject> LevelLockBgObj;
    engine::Handle<engine::Text> LevelTxt;
    engine::Handle<engine::UiImage> HightImg;
    engine::Handle<engine::SceneObject> LimitLineObj;
    engine::Handle<engine::SceneObject> LevelLimitLineObj;
    engine::Color hightColor;
    engine::Color maskColor;
    int Index = 0;
    TalentItemInfo talentInfo;
    // Goes with the row: a destroyed row calls nobody.
    TalentItemClick OnItemClickEvent;

private:
    void ShowNode(Track& track, TalentType type, bool unlock, int icon);
    static void ShowLines(Track& track, bool bottom, bool bottomLit, bool up, bool upLit);
};

// The talent tab: the ladder of talent rows with two filler rows after the last, and a tip beside
// the clicked node with its texts, its price and, when it is next and the level allows, its unlock
// button. Every use reads the unlocked rows from the module anew.
class TalentWidget : public ILobbyCenterWeightBase {
public:
    static constexpr const char* kLayoutPath = "Prefab/UI/Lobby/Widget/LobbyCenterWidget/TalentWidget";
    static constexpr engine::Color hightColor{0.3203125f, 0.265625f, 0.6015625f, 0.203125f};
    static constexpr engine::Color maskColor{0.1484375f, 0.1640625f, 0.3515625f, 0.203125f};
    static constexpr int kFillerRows = 2;
    static constexpr float kTipTime = 0.2f;
    static constexpr float kTipRaise = 30.0f;
    // How far below its node a tip that opens downward begins.
    static constexpr float kTipBelow = 100.0f;
    static constexpr float kScrollTime = 0.2f;
    static const UIChildren<TalentWidget>& BoundChildren();
    static void DeclareBindings();

    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnCreate() override;
    void OnDestroy() override;
    void OnEnter(const ActionParam& param, bool reEnter) override;
    void OnLeave() override;

    TalentItemInfo GetItemInfo(int row) const;
    void Refresh();
    void MoveToCurIndex();
    void UpdateList();
    void SetExtBg();
    void OnItemClick(int row, TalentType type, engine::SceneObject* node);
    void OnMaskClick();
    void OnUnlockClick();
    // Tutorial targets: a row's normal lock background, null (logged) off screen; the unlock button.
    engine::SceneObject* GetBtnRectFormTalentId(int id) const;
    engine::SceneObject* GetTalentUnlockBtn() const;

    bool Inited() const { return inited; }
    engine::ListView* ListView() const { return listView; }
    TalentWeightItem* ShownRow(int position) const;
    const CurrencyTextWidget& PriceText() const { return priceText; }
    int CurIndex() const { return curIndex; }
    TalentType CurType() const { return curType; }

    engine::SceneObject* m_tf_Content = nullptr;
    engine::UiImage* m_img_BottomBgExt = nullptr;
    engine::UiImage* m_img_TopBgExt = nullptr;
    engine::SceneObject* m_go_InfoTip = nullptr;
    engine::SceneObject* m_go_InfoTip2 = nullptr;
    engine::SceneObject* m_go_InfoTitle = nullptr;
    engine::Text* m_text_InfoTitle = nullptr;
    engine::SceneObject* m_go_InfoAttribute = nullptr;
    engine::Text* m_text_InfoAttribute = nullptr;
    engine::SceneObject* m_go_Infodesc = nullptr;
    engine::Text* m_text_InfoDesc = nullptr;
    engine::Button* m_btn_InfoMaskPanel = nullptr;
    engine::SceneObject* m_go_BtnGroup = nullptr;
    engine::Button* m_btn_InfoUnlock = nullptr;
    engine::Text* m_text_CurrencyCount = nullptr;
    engine::UiImage* m_img_icon = nullptr;
    engine::SceneObject* m_tf_red = nullptr;

private:
    void Init();
    engine::SceneObject* OnGetItemByIndex(engine::ListView& list, int position);
    engine::Routine BuildList();
    // Shows the row at `row` again with what the module holds now; nothing when it is off screen.
    void RedrawRow(int row);
    void ScrollToTip(int row);
    // The bubble's top edge over the tip's origin.
    float BubbleTop() const;
    static GameModule::TalentModule& Talent();

    engine::ListView* listView = nullptr;
    engine::SceneObject* viewport = nullptr;
    GameModule::TalentViewInfo viewInfo;
    CurrencyTextWidget priceText;
    int curIndex = 0;
    TalentType curType = TalentType::Normal;
    bool inited = false;
    engine::Subscription levelUp;
};

} // namespace GameUI
