/*
 * Gives the equipment dialog tests a fixture that installs the dialogs and offers shortcuts to
 * grant pieces, set up the purse, click buttons and ask what is visible. State is changed through
 * the shared module centre and player, so what one helper leaves behind is seen by the next one in
 * the same test.
 */
#pragma once

#include "../core/DialogFixture.h"

#include "engine/ui/Controls.h"
#include "meta/EquipmentHelper.h"
#include "meta/ShowPropMgr.h"
#include "ui/dialogs/DialogBindings.h"
#include "ui/dialogs/MessageTipView.h"

#include <iterator>
#include <string>
#include <vector>

// The equipment dialogs over the shipped tables, with helpers to fill the bag.
class EquipmentDialogTest : public DialogTest {
protected:
    static constexpr int kPistol = 3001001;
    static constexpr int kShotgun = 3001002;
    static constexpr int kJudge = 3101001;
    static constexpr int kLeather = 3002001;
    static constexpr int kWeaponDrawing = 2002001;
    static constexpr int kPurpleWeaponMat = 2004001;

    void SetUp() override {
        DialogTest::SetUp();
        GameUI::InstallDialogs();
    }
    static GameModule::EquipmentModule& Equipment() {
        return GameModule::ModuleCenter::Instance().EquipmentModule();
    }
    // A new piece; gives its uid.
    static int Grant(int id, GameModule::PropQuality quality, int level = 1) {
        GameModule::ModuleCenter::Instance().AddProp(id, 1, quality, GameModule::ChangeReason::Normal);
        // Takes the last dictionary entry as the new piece, which relies on new uids sorting to
        // the end.
        const int uid = std::prev(Equipment().GetEquipmentInfoDic().end())->UID;
        // Upgrading needs gold and drawings, so both are granted first. What the upgrades do not
        // use stays in the bag, which matters to a test that compares gold afterwards.
        if (level > 1) {
            GameModule::ModuleCenter::Instance().AddProp(kGold, 1000000);
            GameModule::ModuleCenter::Instance().AddProp(
                kWeaponDrawing + static_cast<int>(GameModule::EquipmentHelper::GetBackpackTypeByUID(uid)),
                1000);
            // Level 1 is the starting point, so a piece wanted at level 5 takes four upgrades.
            EXPECT_EQ(Equipment().UpgradeEquipment(uid, level - 1), GameModule::ErrorCode::Success);
        }
        return uid;
    }
    static void Give(int id, int count) { GameModule::ModuleCenter::Instance().AddProp(id, count); }
    static float Gold() { return Player().GoldCoin().Value(); }
    static void SpendAllGold() { Player().GoldCoin().SetValue(0.0f, GameModule::ChangeReason::Normal); }
    static void Click(engine::Button* button) {
        // A failed assertion leaves only this helper; the calling test carries on.
        ASSERT_NE(button, nullptr);
        button->OnClick().Invoke();
    }
    static bool Shown(const engine::Component* component) {
        // Looks at the whole chain of parents, so an active control under a hidden panel counts as
        // not shown.
        return component != nullptr && component->Owner()->ActiveInHierarchy();
    }
    static bool Shown(const engine::SceneObject* object) {
        return object != nullptr && object->ActiveInHierarchy();
    }
};
