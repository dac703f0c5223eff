/*
 * Once the lobby window exists, floods the equipment module on each Update: Step grants, fills an
 * empty weapon slot and merges on every fourth counted frame.
 */
#include "app/EquipmentBurst.h"

#include "engine/storage/Preferences.h"
#include "meta/ModuleCenter.h"
#include "shell/entry/CeremonyEntry.h"
#include "ui/core/UIMgr.h"
#include "ui/lobby/MainLobbyView.h"

EquipmentBurst::EquipmentBurst() {
    // The burst plays in the lobby: a fresh player's opening counts as seen, so its entry goes there.
    engine::Preferences::Shared().SetInt(GameEntry::CeremonyEntry::SettingKey, 1);
    hook = engine::FrameLoop::Instance().AddHook(engine::FramePhase::Update, [this] { Step(); });
}

void EquipmentBurst::Step() {
    if (UIMgr::Instance().GetWindow<GameUI::MainLobbyView>() == nullptr)
        return;
    GameModule::ModuleCenter& hub = GameModule::ModuleCenter::Instance();
    GameModule::EquipmentModule& equipment = hub.EquipmentModule();
    // The grant comes first, so the equipment list has an entry when begin() is read below.
    hub.AddProp(kPistol, kGrantsPerFrame);
    if (!equipment.GetWearEquipmentDic().contains(GameModule::BackpackType::Weapons))
        equipment.WearEquipment(equipment.GetEquipmentInfoDic().begin()->UID);
    // Frames before the lobby are not counted. Twelve pistols are granted from one merge to the
    // next.
    if (++frames % kFramesPerMerge == 0)
        equipment.SyntheticEquipmentOneClick();
}
