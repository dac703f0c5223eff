/*
 * Lists what a draw pool can yield: one row per content group, with its quality, its probability
 * and a grid of its pieces. OnVisible reads the pool type from ShowPropMgr, creates a
 * PoolProbabilityWidget for each group and passes it the group's data with a template cell. The
 * widget clones that template per piece and grows its own height as it goes, so the list can only
 * be laid out and scrolled after all rows are filled. A click on a cell goes back through
 * ShowPropMgr to show that piece.
 */
#include "ui/dialogs/EquipmentProbabilityView.h"

#include "engine/audio/Audio.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"
#include "meta/EquipmentHelper.h"
#include "meta/ShowPropMgr.h"
#include "shell/LocalizationText.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UICommon.h"

#include <fmt/format.h>

namespace GameUI {

namespace {

constexpr GameConfig::Enum::TextSheet kUI = GameConfig::Enum::TextSheet::UI;
} // namespace

const UIChildren<PoolProbabilityWidget>& PoolProbabilityWidget::BoundChildren() {
    static const UIChildren<PoolProbabilityWidget> children{
        {"Title/Quality/m_go_STag", &PoolProbabilityWidget::m_go_STag},
        {"Title/Quality/m_text_Quality", &PoolProbabilityWidget::m_text_Quality},
        {"Title/m_text_Probability", &PoolProbabilityWidget::m_text_Probability},
    };
    return children;
}

void PoolProbabilityWidget::DeclareBindings() {
    // Registered under kLayout, the same path OnVisible passes to CreateWidgetByResPath.
    UIBindings::Declare({"PoolProbabilityWidget", kLayout, UIBindings::Paths<PoolProbabilityWidget>()});
}

void PoolProbabilityWidget::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

std::string PoolProbabilityWidget::FormatProbability(float probability) {
    return fmt::format("{:.2f}%", static_cast<double>(probability) * 100.0);
}

// Fills the title line and then adds a cell per id. Cells are appended to those already there, so
// it is meant to run once per widget.
void PoolProbabilityWidget::Init(const GameModule::PoolContentShowInfo& info,
                                 const engine::SceneObject* templateObject) {
    if (m_go_STag != nullptr) {
        m_go_STag->SetActive(info.type == GameModule::PropType::EquipmentS);
    }
    if (m_text_Quality != nullptr) {
        m_text_Quality->SetText(GameModule::EquipmentHelper::GetColorStr(info.quality, false));
        // The quality text and the S tag share this parent. Both may just have changed, so their
        // line is laid out again.
        if (engine::SceneObject* quality = m_text_Quality->Owner()->Parent()) {
            engine::RebuildLayout(*quality);
        }
    }
    if (m_text_Probability != nullptr) {
        LocalizationExtensoin::SetLocalTextFormat(*m_text_Probability, "含保底综合概率{0}", kUI,
                                                  {FormatProbability(info.probability)});
    }
    // Has to be set before the loop, because GetEquipmentItem clones from it.
    obj = templateObject;
    for (const int id : info.Ids) {
        engine::SceneObject* cell = GetEquipmentItem();
        // A null here means the template, the widget's object or the clone is missing, so the
        // remaining ids are given up too.
        if (cell == nullptr) {
            return;
        }
        auto* item = cell->GetComponent<EquipmentItem>();
        if (item == nullptr) {
            continue;
        }
        const GameModule::PropQuality quality = info.quality;
        // The id and quality are captured by value, since info is only a reference and the click
        // comes long after Init has returned.
        item->Init([this, id, quality](int, EquipmentItemType, glm::vec3) { OnItemClick(id, quality); });
        // UID 0 and level 1: the cell shows a piece from the pool, not one the player owns.
        item->ShowEquipmentData({0, id, 1, quality});
    }
}

// Clones the template under this widget, places the clone in the next free grid position and
// stretches the widget to contain it. Returns null without touching the grid if nothing could be
// cloned.
engine::SceneObject* PoolProbabilityWidget::GetEquipmentItem() {
    if (obj == nullptr || gameObject() == nullptr) {
        return nullptr;
    }
    engine::SceneObject* cell = engine::Scene::Main().Instantiate(*obj, gameObject());
    if (cell == nullptr) {
        return nullptr;
    }
    // The clone is switched on explicitly, so the template itself can stay inactive in the layout.
    cell->SetActive(true);
    // Rows of cells below the title; the row grows with them so the list stacks it whole.
    const int index = static_cast<int>(cells.size());
    cells.push_back(cell);
    // The index was taken before the cell was added, so the first cell is 0. If a row held 5
    // cells, index 7 would land in row 1, column 2.
    const int row = index / kCellsPerRow;
    const int column = index % kCellsPerRow;
    if (auto* rect = cell->GetComponent<engine::RectTransform>()) {
        // Both anchors sit at the parent's top left corner, so x counts to the right and y is
        // negative going down. The added 0.5 aims at the middle of the grid square, and 20 is the
        // left margin.
        rect->SetAnchorMin({0.0f, 1.0f});
        rect->SetAnchorMax({0.0f, 1.0f});
        rect->SetAnchoredPosition({(static_cast<float>(column) + 0.5f) * kCellSize + 20.0f,
                                   -kTitleHeight - (static_cast<float>(row) + 0.5f) * kCellSize});
    }
    // Rows count from 0, hence row + 1; the extra 10 is space below the last row. Recomputed for
    // each cell, so the height is right after the final one.
    const float height = kTitleHeight + static_cast<float>(row + 1) * kCellSize + 10.0f;
    // The preferred height is what a surrounding layout reads, and the size delta below changes
    // the widget's own rectangle while keeping its width.
    if (auto* element = gameObject()->GetComponent<engine::LayoutElement>()) {
        element->preferredHeight = height;
    }
    if (engine::RectTransform* own = transform()) {
        own->SetSizeDelta({own->SizeDelta().x, height});
    }
    return cell;
}

void PoolProbabilityWidget::OnItemClick(int ID, GameModule::PropQuality quality) {
    // EquipmentNone asks for the look-only mode, fitting for a piece that has no UID; the trailing
    // 1 is the level.
    GameModule::ShowPropMgr::Instance().ShowProp(GameModule::ShowPropType::EquipmentNone, ID, quality, 1);
}

const UIChildren<EquipmentProbabilityView>& EquipmentProbabilityView::BoundChildren() {
    // The template cell lies beside m_tf_Content, not inside it, so it is not laid out as one of
    // the rows.
    static const UIChildren<EquipmentProbabilityView> children{
        {"Main/TopPanel/m_text_Title", &EquipmentProbabilityView::m_text_Title},
        {"Main/TopPanel/m_btn_Close", &EquipmentProbabilityView::m_btn_Close},
        {"Main/m_tf_ScrollRect", &EquipmentProbabilityView::m_tf_ScrollRect, BindKind::ScrollRect},
        {"Main/m_tf_ScrollRect/ViewPort/m_tf_Content", &EquipmentProbabilityView::m_tf_Content},
        {"Main/m_tf_ScrollRect/ViewPort/m_tf_EquipmentItem", &EquipmentProbabilityView::m_tf_EquipmentItem},
    };
    return children;
}

void EquipmentProbabilityView::DeclareBindings() {
    UIBindings::DeclareWindow<EquipmentProbabilityView>();
    // The row widget is created by this window, so its bindings are declared together with the
    // window's own.
    PoolProbabilityWidget::DeclareBindings();
}

void EquipmentProbabilityView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void EquipmentProbabilityView::OnRegisterEvent() {
    if (m_btn_Close != nullptr) {
        m_btn_Close->OnClick().AddListener([this] { OnCloseClick(); }, Token());
    }
}

void EquipmentProbabilityView::OnVisible() {
    engine::Audio::Instance().PlaySound(kPopupSound);
    // The pool type travels in the request stored for PoolContent, as the window itself is opened
    // without arguments.
    const auto poolType = GameModule::ShowPropMgr::Instance()
                              .GetShowPropInfo(GameModule::ShowPropType::PoolContent)
                              .ParamPoolType1;
    if (m_text_Title != nullptr) {
        LocalizationExtensoin::SetLocalText(*m_text_Title,
                                            GameModule::ShopModuleDrawCard::GetPoolNameByType(poolType), kUI);
    }
    if (m_tf_Content == nullptr) {
        return;
    }
    for (const auto& info : GameModule::ShopModuleDrawCard::GetPoolContentInfos(poolType)) {
        auto* row = CreateWidgetByResPath<PoolProbabilityWidget>(PoolProbabilityWidget::kLayout,
                                                                 m_tf_Content->Owner());
        // A row that cannot be created ends the whole fill, including the layout and scroll steps
        // after the loop.
        if (row == nullptr) {
            return;
        }
        // All rows clone the same template, which belongs to the window.
        row->Init(info, m_tf_EquipmentItem);
        rows.push_back(row);
    }
    // Comes after the loop, when each row has its final height, and before scrolling, which
    // depends on the size of the content.
    engine::RebuildLayout(*m_tf_Content->Owner());
    if (auto* scroll = m_tf_ScrollRect == nullptr
                           ? nullptr
                           : m_tf_ScrollRect->Owner()->GetComponent<engine::ScrollRect>()) {
        // A vertical position of 1 is the top of the list, so the first group is in view when the
        // window opens.
        scroll->SetNormalizedPosition({0.0f, 1.0f});
    }
}

} // namespace GameUI
