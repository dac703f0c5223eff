#pragma once

#include "meta/LobbyConfig.h"

#include "config/lobby/PoolTables.h"
#include "engine/core/Singleton.h"
#include "shell/ClassFactory.h"

#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace GameModule {

enum class ShowPropType : int {
    Equipment = 0,
    Buy = 1,
    Bubble = 2,
    PoolSPreView = 3,
    BubbleProp = 4,
    PoolContent = 5,
    EquipmentNone = 6
};

using DrawCardPoolType = GameConfig::Enum::DrawCardPoolType;

// A shop offer as the daily shop sells it.
struct BuyItemInfo {
    int PropID = 0;
    int PropCount = 0;
    PropQuality Quality = PropQuality::White;
    int CostID = 0;
    int CostCount = 0;
};

// Opens an item window by its class name; the interface layer installs one that goes through the
// window manager, tests install a fake.
class PropWindowOpener {
public:
    virtual ~PropWindowOpener() = default;
    virtual void ShowWindow(std::string_view windowClass) = 0;
};

// The one way the lobby opens an item's detail: the caller names a mode and its parameters, the
// mode's handler opens the window, and the window reads the record of its mode back.
class ShowPropMgr final : public engine::Singleton<ShowPropMgr> {
public:
    struct ShowPropInfo {
        // Never filled here; the windows keep their own copy of the mode.
        ShowPropType type = ShowPropType::Equipment;
        int ParamInt1 = 0;
        int ParamInt2 = 0;
        int ParamInt3 = 0;
        int ParamInt4 = 0;
        int ParamInt5 = 0;
        PropQuality ParamQuality1 = PropQuality::White;
        std::vector<int> ParamIntArr1;
        std::vector<PropInfo> ParamPropInfo1;
        DrawCardPoolType ParamPoolType1 = DrawCardPoolType::GreenPool;
        std::function<void()> CallBack;
    };

    class ShowPropBaseHandler {
    public:
        virtual ~ShowPropBaseHandler() = default;
        virtual void ShowProp() {}
        // Copies the mode's fields from the shared record.
        virtual ShowPropInfo GetShowPropInfo() { return info; }

    protected:
        ShowPropInfo info;
    };

    void Init() override;

    void ShowProp(ShowPropType type);
    void ShowProp(ShowPropType type, int focusUID);
    void ShowProp(ShowPropType type, const BuyItemInfo& buyInfo, std::function<void()> action);
    void ShowProp(ShowPropType type, DrawCardPoolType poolType);
    void ShowProp(ShowPropType type, int equipmentID, PropQuality quality, int level);
    ShowPropInfo GetShowPropInfo(ShowPropType type);
    ShowPropInfo GetShowPropInfo() { return GetShowPropInfo(showType); }

    // Borrowed until replaced; null leaves the windows unopened, with an error logged.
    static void SetWindowOpener(PropWindowOpener* opener);
    static void OpenWindow(std::string_view windowClass);
    // The item ids of the S-grade entries of the eternal draw pool, in list order.
    static std::vector<int> GetSEquipmentIDs();

    // The mode of the last call and the shared record; each call overwrites its mode's fields only.
    static ShowPropType showType;
    static ShowPropInfo showInfo;

private:
    friend class engine::Singleton<ShowPropMgr>;
    ShowPropMgr() = default;

    // Null, logged, for a mode without a handler.
    ShowPropBaseHandler* Handler(ShowPropType type);

    ClassFactory<ShowPropType, ShowPropBaseHandler> handlerFactory;
    std::map<ShowPropType, std::unique_ptr<ShowPropBaseHandler>> handlerDic;
};

} // namespace GameModule
