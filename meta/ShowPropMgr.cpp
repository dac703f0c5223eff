/*
 * Opens the window that fits a kind of item display and supplies the parameters for it. A ShowProp
 * overload writes its arguments into the shared showInfo and passes the type on; the handler for
 * that type then asks the installed opener for a window by name. GetShowPropInfo later goes to the
 * same handler, which copies just the fields its type uses out of showInfo. The meaning of a
 * numbered field therefore depends on the type.
 */
#include "meta/ShowPropMgr.h"

#include "meta/LobbyTables.h"

#include "config/lobby/EquipmentLookup.h"
#include "config/lobby/ItemTables.h"
#include "config/lobby/ShopLookup.h"
#include "engine/core/Log.h"

namespace GameModule {

ShowPropType ShowPropMgr::showType = ShowPropType::Equipment;
// One slot for all requests: a new ShowProp overwrites the fields it uses and leaves the others as
// they were. Handlers read it when asked, so they see the latest values and not those from when
// their window was opened.
ShowPropMgr::ShowPropInfo ShowPropMgr::showInfo;

namespace {

// Returns a reference to the pointer so that SetWindowOpener can assign through it. The opener is
// not owned here and must outlive its use.
PropWindowOpener*& Opener() {
    static PropWindowOpener* opener = nullptr;
    return opener;
}

constexpr std::string_view kEquipmentInfoView = "EquipmentInfoView";

class ShowEquipmentHandler final : public ShowPropMgr::ShowPropBaseHandler {
public:
    void ShowProp() override { ShowPropMgr::OpenWindow(kEquipmentInfoView); }
    ShowPropMgr::ShowPropInfo GetShowPropInfo() override {
        info.ParamInt1 = ShowPropMgr::showInfo.ParamInt1;
        return info;
    }
};

class ShowPreViewHandler final : public ShowPropMgr::ShowPropBaseHandler {
public:
    void ShowProp() override { ShowPropMgr::OpenWindow(kEquipmentInfoView); }
    ShowPropMgr::ShowPropInfo GetShowPropInfo() override {
        // The list is built from the pool table on each call; nothing is read from showInfo.
        info.ParamIntArr1 = ShowPropMgr::GetSEquipmentIDs();
        return info;
    }
};

class ShowBuyInfoHandler final : public ShowPropMgr::ShowPropBaseHandler {
public:
    void ShowProp() override {
        // ParamInt2 is the id of the item for sale. Equipment opens the equipment window; other
        // items, and an id without a row, open the purchase confirmation.
        const auto* item = LobbyTables().TbExternalPropItem().GetOrDefault(ShowPropMgr::showInfo.ParamInt2);
        const bool equipment = item != nullptr && GameConfig::IsEquipmentType(item->PropType);
        ShowPropMgr::OpenWindow(equipment ? kEquipmentInfoView : "ConfirmBuyPropView");
    }
    ShowPropMgr::ShowPropInfo GetShowPropInfo() override {
        const ShowPropMgr::ShowPropInfo& shared = ShowPropMgr::showInfo;
        info.ParamInt2 = shared.ParamInt2;
        info.ParamInt3 = shared.ParamInt3;
        info.ParamInt4 = shared.ParamInt4;
        info.ParamInt5 = shared.ParamInt5;
        info.ParamQuality1 = shared.ParamQuality1;
        info.CallBack = shared.CallBack;
        return info;
    }
};

class ShowPoolContent final : public ShowPropMgr::ShowPropBaseHandler {
public:
    void ShowProp() override { ShowPropMgr::OpenWindow("EquipmentProbabilityView"); }
    ShowPropMgr::ShowPropInfo GetShowPropInfo() override {
        info.ParamPoolType1 = ShowPropMgr::showInfo.ParamPoolType1;
        return info;
    }
};

// Shows equipment described by id, level and quality. Here ParamInt2 is the level, while for a
// purchase it is the item id.
class ShowEquipmentNone final : public ShowPropMgr::ShowPropBaseHandler {
public:
    void ShowProp() override { ShowPropMgr::OpenWindow(kEquipmentInfoView); }
    ShowPropMgr::ShowPropInfo GetShowPropInfo() override {
        const ShowPropMgr::ShowPropInfo& shared = ShowPropMgr::showInfo;
        info.ParamInt1 = shared.ParamInt1;
        info.ParamInt2 = shared.ParamInt2;
        info.ParamQuality1 = shared.ParamQuality1;
        return info;
    }
};

} // namespace

// Must run before the first ShowProp or GetShowPropInfo, since handlers are created from these
// registrations.
void ShowPropMgr::Init() {
    handlerFactory.Register<ShowEquipmentHandler>(ShowPropType::Equipment)
        .Register<ShowPreViewHandler>(ShowPropType::PoolSPreView)
        .Register<ShowBuyInfoHandler>(ShowPropType::Buy)
        .Register<ShowPoolContent>(ShowPropType::PoolContent)
        .Register<ShowEquipmentNone>(ShowPropType::EquipmentNone);
}

ShowPropMgr::ShowPropBaseHandler* ShowPropMgr::Handler(ShowPropType type) {
    // Handlers are created on first use and then kept, owned by the map. An entry that is still
    // null is tried again on the next call.
    auto& handler = handlerDic[type];
    if (handler == nullptr)
        handler = handlerFactory.Create(type);
    return handler.get();
}

void ShowPropMgr::ShowProp(ShowPropType type) {
    showType = type;
    if (ShowPropBaseHandler* handler = Handler(type))
        handler->ShowProp();
}

// Like the other overloads, it fills showInfo before passing the type on, because a handler may
// read it while choosing its window.
void ShowPropMgr::ShowProp(ShowPropType type, int focusUID) {
    showInfo.ParamInt1 = focusUID;
    ShowProp(type);
}

void ShowPropMgr::ShowProp(ShowPropType type, const BuyItemInfo& buyInfo, std::function<void()> action) {
    showInfo.ParamInt2 = buyInfo.PropID;
    showInfo.ParamInt3 = buyInfo.PropCount;
    showInfo.ParamQuality1 = buyInfo.Quality;
    showInfo.ParamInt4 = buyInfo.CostID;
    showInfo.ParamInt5 = buyInfo.CostCount;
    // Replaces the callback of any earlier purchase, even when the new one is empty.
    showInfo.CallBack = std::move(action);
    ShowProp(type);
}

void ShowPropMgr::ShowProp(ShowPropType type, DrawCardPoolType poolType) {
    showInfo.ParamPoolType1 = poolType;
    ShowProp(type);
}

void ShowPropMgr::ShowProp(ShowPropType type, int equipmentID, PropQuality quality, int level) {
    showInfo.ParamInt1 = equipmentID;
    showInfo.ParamInt2 = level;
    showInfo.ParamQuality1 = quality;
    ShowProp(type);
}

ShowPropMgr::ShowPropInfo ShowPropMgr::GetShowPropInfo(ShowPropType type) {
    ShowPropBaseHandler* handler = Handler(type);
    // A type without a handler gets default values instead of an error.
    return handler == nullptr ? ShowPropInfo{} : handler->GetShowPropInfo();
}

// Passing null removes the opener; later windows are then logged and not opened.
void ShowPropMgr::SetWindowOpener(PropWindowOpener* opener) {
    Opener() = opener;
}

void ShowPropMgr::OpenWindow(std::string_view windowClass) {
    if (PropWindowOpener* opener = Opener())
        opener->ShowWindow(windowClass);
    else
        engine::log::Error("{} cannot be opened: no window opener is installed", windowClass);
}

// Lists the EquipmentS entries of the EternalPool in table order, repeats included. A missing pool
// gives an empty list.
std::vector<int> ShowPropMgr::GetSEquipmentIDs() {
    std::vector<int> ids;
    if (const auto* pool = GameConfig::GetPoolEquipment(LobbyTables(), DrawCardPoolType::EternalPool))
        for (const auto& entry : pool->EquipmentWeigh)
            if (entry.Type == GameConfig::Enum::PropType::EquipmentS)
                ids.push_back(entry.EquipmentID);
    return ids;
}

} // namespace GameModule
