#pragma once

#include "meta/ChallengeModule.h"
#include "meta/DataFieldModule.h"
#include "meta/DateTime.h"
#include "meta/EquipmentModule.h"
#include "meta/GuideModule.h"
#include "meta/LobbyConfig.h"
#include "meta/MainSignInModule.h"
#include "meta/ModuleBase.h"
#include "meta/ModuleDefine.h"
#include "meta/PlayerModule.h"
#include "meta/PopupViewMgr.h"
#include "meta/ShopModule.h"
#include "meta/TalentModule.h"
#include "meta/TaskModule.h"

#include "engine/core/Lifetime.h"
#include "engine/core/Singleton.h"
#include "shell/GameEntryDefine.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GameModule {

// The hub of the player's lobby state: owns the modules, maps currencies to props, watches the
// calendar day and offers every screen one set of prop operations.
class ModuleCenter final : public engine::Singleton<ModuleCenter> {
public:
    void Init() override;
    // The modules' own second start step, in creation order.
    void Active() override;
    void Release() override;

    // Once, when the loading screen closes: first-game check, day check, day timer, enter game.
    void StartPalyer();
    // On quit, before the archive's last save.
    void EndGame();
    void SaveModuleData();
    // After the cloud archive adopted a server copy and reloaded the settings store.
    void ReInitModule();
    // Whether every record of the lobby in `store` (a copy from elsewhere) reads back whole; the
    // first that does not is logged.
    bool RecordsReadWhole(const engine::SettingsStore& store) const;

    void AddProp(int propID, int count, PropQuality quality, ChangeReason reason);
    void AddProp(int id, int count) { AddProp(id, count, PropQuality::White, ChangeReason::Normal); }
    // Id and count pairs in order, each with White and Normal.
    void AddProp(const std::vector<std::pair<int, int>>& propDic);
    void AddProp(const std::vector<PropInfo>& infoArr, ChangeReason reason);
    void AddProp(const std::vector<SettlePropInfo>& list, ChangeReason reason);
    void AddEquipment(const std::vector<EquipmentGetParam>& paramArr);
    void AddEquipment(const EquipmentGetParam& getParam);
    bool CostProp(int id, int count, ChangeReason reason);
    bool EnoughProp(int id, int count);
    std::vector<SettlePropInfo> GetPassReward(int chapter, bool pass);
    // Rolls the random packs of a reward list; grants nothing.
    std::vector<SettlePropInfo> UnPackPropInfo(const std::vector<std::pair<int, int>>& rewardInfo);
    void AddDataField(DataFieldName name, double value);

    void ShowMessageTip(MessageTip tip);
    void ShowMessageTip(const std::string& tip);
    void ShowPropNotEnoughTip(int prop);
    // Without an open lobby window these do nothing.
    void ShowInfoBubble(glm::vec3 pos, int ID, std::function<void()> callBack, glm::vec3 offset);
    void ShowInfoPropBubble(glm::vec3 pos, const std::vector<std::pair<int, int>>& dic, glm::vec3 offset);

    GameModule::DataFieldModule& DataFieldModule() { return *dataFieldModule; }
    GameModule::PlayerModule& PlayerModule() { return *playerModule; }
    GameModule::EquipmentModule& EquipmentModule() { return *equipmentModule; }
    GameModule::ShopModule& ShopModule() { return *shopModule; }
    GameModule::ChallengeModule& ChallengeModule() { return *challengeModule; }
    GameModule::TalentModule& TalentModule() { return *talentModule; }
    GameModule::MainSignInModule& MainSignInModule() { return *signInModule; }
    GameModule::TaskModule& TaskModule() { return *taskModule; }
    GameModule::GuideModule& GuideModule() { return *guideModule; }
    GameModule::PopupViewMgr& PopupViewMgr() { return *popupViewMgr; }
    // False until the popup manager, the last module, exists.
    bool IsHadPopupView() const { return popupViewMgr != nullptr && popupViewMgr->IsHadPopupView(); }
    const std::vector<std::unique_ptr<ModuleBase>>& Modules() const { return modules; }

    // Currency kinds to prop ids, in the order filled, and the inverse.
    const std::vector<std::pair<PlayerCurrencyType, int>>& CurrencyPropDic() const { return currencyPropDic; }
    const std::map<int, PlayerCurrencyType>& PropCurrencyDic() const { return propCurrencyDic; }
    bool IsCurrencyProp(int propID) const { return propCurrencyDic.contains(propID); }

    // The entry last switched to; written by the shell.
    GameDefine::GameEntryDefine CurrenGameState = GameDefine::GameEntryDefine::Lobby;

private:
    friend class engine::Singleton<ModuleCenter>;
    ModuleCenter();

    template <typename T, typename... Args> T& AddModule(Args&... args) {
        auto module = std::make_unique<T>(args...);
        T& created = *module;
        created.Init();
        modules.push_back(std::move(module));
        return created;
    }

    void CheckFirstGame();
    void SendLostOpeningProp();
    void CheckNextDay();
    void NextDay();
    void StartCountDownTimer();
    void RemoveCountDownTimer();
    void EnterGame();
    void AddPlayTime();
    PlayerCurrency* CurrencyOf(int propID);
    void TrackProp(std::string_view action, int propID, int count, ChangeReason reason, float before,
                   float after);

    std::vector<std::unique_ptr<ModuleBase>> modules;
    GameModule::DataFieldModule* dataFieldModule = nullptr;
    GameModule::PlayerModule* playerModule = nullptr;
    GameModule::EquipmentModule* equipmentModule = nullptr;
    GameModule::ShopModule* shopModule = nullptr;
    GameModule::ChallengeModule* challengeModule = nullptr;
    GameModule::TalentModule* talentModule = nullptr;
    GameModule::MainSignInModule* signInModule = nullptr;
    GameModule::TaskModule* taskModule = nullptr;
    GameModule::GuideModule* guideModule = nullptr;
    GameModule::PopupViewMgr* popupViewMgr = nullptr;
    std::vector<std::pair<PlayerCurrencyType, int>> currencyPropDic;
    std::map<int, PlayerCurrencyType> propCurrencyDic;
    DateTime _lastTime;
    int _downCountTimerKey = -1;
    engine::Lifetime lifetime;
};

} // namespace GameModule
