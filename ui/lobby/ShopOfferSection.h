#pragma once

#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/events/EventBus.h"
#include "meta/DataFieldName.h"
#include "meta/RedotMgr.h"
#include "ui/core/CurrencyTextWidget.h"
#include "ui/core/UIWindowWidget.h"
#include "ui/lobby/ShopSectionTools.h"

#include <functional>
#include <string_view>
#include <vector>

namespace GameModule {
class DataFieldModule;
}

class RedotWidget;

namespace GameUI {

// A shop section of offer cells (daily goods, gold packs). It stays hidden and inert until filled;
// then it redraws when it shows and when an ad's readiness or the language changes, and opens the
// rewards popup when its statistic says a grant arrived after an ad.
class ShopOfferSection : public UIWindowWidget {
public:
    void OnRegisterEvent() override;
    void OnCreate() override;
    void OnVisible() override;
    void OnDestroy() override;

    virtual void Refresh() = 0;

    engine::SceneObject* m_go_Main = nullptr;

protected:
    explicit ShopOfferSection(GameModule::DataFieldName grantField) : grantField(grantField) {}
    bool Created() const { return created; }
    // The cells are made: show them, draw them, and listen for ad grants.
    void FinishFill();

private:
    void OnGranted();

    GameModule::DataFieldName grantField;
    GameModule::DataFieldModule* fieldModule = nullptr;
    const engine::SingletonBase* hub = nullptr;
    int fieldListener = -1;
    bool created = false;
    engine::Subscription adsSubscription;
};

// One offer cell: the offer it was made for, its price, whether an ad is ready, and its own badge.
class ShopOfferCell : public UIWindowWidget {
public:
    void OnDestroy() override;

    void Init(int ID, std::function<void(int)> callback);
    // This cell's badge, made on first use: lit while `isRed` and an ad is ready.
    void UpdateRed(bool isRed);
    // The badge's value: 1 lit, 0 not, -1 no badge yet.
    int RedValue() const { return redValue; }
    int CurID() const { return curID; }
    bool ADAvailable() const { return adAvailable; }

protected:
    // A tap takes the ad step through the ad button on `adButton` while an ad is ready (as if it
    // was pressed), else hands the offer to the section.
    void OnTap(engine::SceneObject* adButton);
    bool HasBadge() const { return badge != nullptr; }

    int curID = 0;
    CurrencyTextWidget priceWidget;
    bool adAvailable = false;

private:
    RedotWidget* badge = nullptr;
    int redValue = -1;
    std::function<void(int)> clickCallback;
};

// A section of offer cells made once, one per offer id from 1, in rows of three.
template <typename Cell> class ShopOfferCells : public ShopOfferSection {
public:
    const std::vector<Cell*>& Widgets() const { return widgets; }
    virtual void OnItemClick(int ID) = 0;

protected:
    using ShopOfferSection::ShopOfferSection;

    void MakeCells(engine::SceneObject* content, std::size_t count) {
        if (Created()) {
            return;
        }
        widgets.assign(count, nullptr);
        for (std::size_t i = 0; i < count; ++i) {
            Cell* cell = CreateWidgetByResPath<Cell>(Cell::kLayout, content);
            if (cell != nullptr) {
                cell->Init(static_cast<int>(i) + 1, [this](int ID) { OnItemClick(ID); });
            }
            widgets[i] = cell;
            ShopSectionTools::PlaceInGrid(cell, i);
        }
        FinishFill();
    }
    // Redraws the cells of `ids` from `info(id)`; `node` is lit while any of them is.
    template <typename Info>
    void DrawCells(const std::vector<int>& ids, Info info, GameModule::RedotMgr::RedPathType node,
                   std::string_view section) {
        std::vector<int> lit;
        for (int id : ids) {
            if (id < 1 || id > static_cast<int>(widgets.size()) || widgets[id - 1] == nullptr) {
                engine::log::Warning("{}: no cell for offer {}", section, id);
                continue;
            }
            widgets[id - 1]->SetData(info(id));
            lit.push_back(widgets[id - 1]->RedValue());
        }
        ShopSectionTools::SetSharedBadge(node, lit);
    }

    std::vector<Cell*> widgets;
};

} // namespace GameUI
