/*
 * Shows the mails as a list of rows and a single mail in its own window, where its rewards are
 * claimed. MainMailView reads the list from the mail service when created and again on a timer,
 * and hands each mail to a row; a click on a row opens MailItemView with that row's copy. Rows and
 * reward cells are made when needed, kept, and hidden when there are too many. Since the views
 * hold copies, the service is asked for the claimed state before the claim button is shown or
 * acted on.
 */
#include "ui/dialogs/MailViews.h"

#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Timers.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "meta/ModuleCenter.h"
#include "shell/LocalizationText.h"
#include "shell/MailMgr.h"
#include "ui/core/EquipmentItemWidget.h"
#include "ui/core/GameUITool.h"
#include "ui/core/PropRewardView.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UICommon.h"
#include "ui/core/UIMgr.h"
#include "ui/dialogs/UnixTimeUtil.h"

#include <algorithm>
#include <limits>

namespace GameUI {

namespace {

using GameUITool::SetShown;
using GameUITool::SetText;

constexpr const char* kCommonAtlas = "SpriteAtlas/Icons/Common";

constexpr double kListRefresh = 10.0;

// The device's own mails are written in the interface sheet; a server's text has no row there and
// shows as it stands.
void SetMailText(engine::Text* text, const std::string& value) {
    if (text != nullptr) {
        LocalizationExtensoin::SetLocalText(*text, value, GameConfig::Enum::TextSheet::UI);
    }
}

// The result points at the sprite but shares ownership of the atlas, so the atlas lives as long as
// an image holds the sprite. Null when the atlas or the name is not found.
std::shared_ptr<const engine::Sprite> CommonSprite(std::string_view name) {
    const auto atlas = engine::Assets::Instance().LoadAtlas(kCommonAtlas);
    const engine::Sprite* sprite = atlas == nullptr ? nullptr : atlas->Find(name);
    return sprite == nullptr ? nullptr : std::shared_ptr<const engine::Sprite>(atlas, sprite);
}

// Guards the narrowing of 64-bit mail numbers to the int that props use; unchecked, 3000000000
// would come out as -1294967296.
bool FitsInt(std::int64_t value) {
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

} // namespace

// --- MailItemWidget ------------------------------------------------------------------------------

const UIChildren<MailItemWidget>& MailItemWidget::BoundChildren() {
    static const UIChildren<MailItemWidget> children{
        {"bg/m_btn_mailItem", &MailItemWidget::m_btn_mailItem},
        {"bg/m_btn_mailItem/m_text_title", &MailItemWidget::m_text_title},
        {"bg/m_btn_mailItem/m_img_icon", &MailItemWidget::m_img_icon},
        {"bg/m_btn_mailItem/m_text_timeLimit", &MailItemWidget::m_text_timeLimit},
        {"bg/m_btn_mailItem/m_text_sendTime", &MailItemWidget::m_text_sendTime},
    };
    return children;
}

void MailItemWidget::DeclareBindings() {
    UIBindings::Declare({"MailItemWidget", kLayout, UIBindings::Paths<MailItemWidget>()});
}

void MailItemWidget::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void MailItemWidget::OnRegisterEvent() {
    if (m_btn_mailItem != nullptr) {
        m_btn_mailItem->OnClick().AddListener(
            [this] {
                if (auto* view = UIMgr::Instance().ShowWindow<MailItemView>()) {
                    // Read at the moment of the click, so a reused row opens the mail it shows
                    // now, not the one it was first made for.
                    view->Init(_mail);
                }
            },
            Token());
    }
}

void MailItemWidget::OnDestroy() {
    // A negative key means no timer is running. The callback uses this widget, so it has to stop
    // before the widget goes.
    if (_timeKey >= 0) {
        engine::Timers::Cancel(_timeKey);
        _timeKey = -1;
    }
    UIWindowWidget::OnDestroy();
}

// Runs again at each list refresh, possibly with a different mail, so it rewrites every field. The
// copy is stored first because UpdateIcon and ShowTimeLimit read it.
void MailItemWidget::Init(const MailItem& mail) {
    _mail = mail;
    UpdateIcon(_mail.Type);
    SetMailText(m_text_title, _mail.Title);
    SetText(m_text_sendTime, UnixTimeUtil::ShortDate(_mail.SendTime));
    ShowTimeLimit();
    // One timer per row: without the check each refresh would start another and overwrite the key
    // needed to cancel the earlier one.
    if (_timeKey < 0) {
        _timeKey = engine::Timers::Repeat(
            1.0, [this] { ShowTimeLimit(); }, Token());
    }
}

void MailItemWidget::ShowTimeLimit() {
    // A limit of 0 leaves the line blank instead of being formatted as a date.
    SetText(m_text_timeLimit,
            _mail.LimitTime == 0 ? std::string() : UnixTimeUtil::GeneralDateTime(_mail.LimitTime));
}

std::string MailItemWidget::IconName(int type, bool isCheck) {
    switch (static_cast<MailMgr::MailType>(type)) {
    case MailMgr::MailType::None:
        // This kind has a single icon, read or unread.
        return "yj1";
    case MailMgr::MailType::VersionUpdates:
    case MailMgr::MailType::Welfare:
        return isCheck ? "yjlb2" : "yjlb1";
    case MailMgr::MailType::Announcement:
    case MailMgr::MailType::BugFix:
    case MailMgr::MailType::ShutDownMaintenance:
        return isCheck ? "yj2" : "yj1";
    }
    // Reached when the number matches none of the kinds above.
    return {};
}

void MailItemWidget::UpdateIcon(int type) {
    const std::string name = IconName(type, _mail.IsCheck);
    if (m_img_icon == nullptr || name.empty()) {
        return;
    }
    if (auto sprite = CommonSprite(name)) {
        m_img_icon->SetSprite(std::move(sprite));
    }
}

// --- MainMailView --------------------------------------------------------------------------------

const UIChildren<MainMailView>& MainMailView::BoundChildren() {
    static const UIChildren<MainMailView> children{
        {"Main/TopPanel/m_btn_close", &MainMailView::m_btn_close},
        {"Main/CenterPanel/m_text_empty", &MainMailView::m_text_empty},
        {"Main/CenterPanel/Scroll View/Viewport/m_tf_MailContent", &MainMailView::m_tf_MailContent,
         BindKind::Rect},
    };
    return children;
}

void MainMailView::DeclareBindings() {
    UIBindings::DeclareWindow<MainMailView>();
    // The rows come from a layout of their own, so their bindings are declared along with the
    // window's.
    MailItemWidget::DeclareBindings();
}

void MainMailView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void MainMailView::OnRegisterEvent() {
    if (m_btn_close != nullptr) {
        m_btn_close->OnClick().AddListener([this] { Close(); }, Token());
    }
}

void MainMailView::OnCreate() {
    // Fills the list straight away instead of leaving it to the timer.
    UpdateMailItem();
    if (_timerKey < 0) {
        _timerKey = engine::Timers::Repeat(
            kListRefresh, [this] { UpdateMailItem(); }, Token());
    }
}

void MainMailView::OnVisible() {
    engine::Audio::Instance().PlaySound(kPopupSound);
    UIWindow::OnVisible();
}

void MainMailView::OnDestroy() {
    if (_timerKey >= 0) {
        engine::Timers::Cancel(_timerKey);
        _timerKey = -1;
    }
    UIWindow::OnDestroy();
}

void MainMailView::UpdateMailItem() {
    UpdateMailItem(MailMgr::Instance().GetMailList());
}

void MainMailView::UpdateMailItem(const std::vector<MailItem>& mails) {
    SetShown(m_text_empty, mails.empty());
    if (m_tf_MailContent == nullptr) {
        return;
    }
    // Rows are added and never removed: with three rows and five mails, two more are made.
    while (_mailItemWidgets.size() < mails.size()) {
        auto* row = CreateWidgetByResPath<MailItemWidget>(MailItemWidget::kLayout, m_tf_MailContent);
        if (row == nullptr) {
            // Stops instead of trying forever; the rows that do exist still show the first mails.
            break;
        }
        _mailItemWidgets.push_back(row);
    }
    // With five rows and three mails, rows 0 to 2 are filled and shown, and rows 3 and 4 are
    // hidden.
    for (std::size_t i = 0; i < _mailItemWidgets.size(); ++i) {
        if (i < mails.size()) {
            _mailItemWidgets[i]->Init(mails[i]);
        }
        _mailItemWidgets[i]->Show(i < mails.size());
    }
}

// --- MailItemView --------------------------------------------------------------------------------

const UIChildren<MailItemView>& MailItemView::BoundChildren() {
    static const UIChildren<MailItemView> children{
        {"bg/TopPanel/m_text_Title", &MailItemView::m_text_Title},
        {"bg/TopPanel/m_btn_Close", &MailItemView::m_btn_Close},
        {"bg/CenterPanel/Scroll View/Viewport/Content/m_text_body", &MailItemView::m_text_body},
        {"bg/m_tf_rewardPanel", &MailItemView::m_tf_rewardPanel},
        {"bg/m_tf_rewardPanel/ItemPanel/m_tf_rewardPoint", &MailItemView::m_tf_rewardPoint, BindKind::Rect},
        {"bg/m_tf_rewardPanel/BtnGroup/Item1/m_btn_Get", &MailItemView::m_btn_Get},
    };
    return children;
}

void MailItemView::DeclareBindings() {
    UIBindings::DeclareWindow<MailItemView>();
}

void MailItemView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void MailItemView::OnRegisterEvent() {
    if (m_btn_Close != nullptr) {
        m_btn_Close->OnClick().AddListener([this] { Close(); }, Token());
    }
    if (m_btn_Get != nullptr) {
        m_btn_Get->OnClick().AddListener([this] { OnGetBtnClick(); }, Token());
    }
}

void MailItemView::OnVisible() {
    engine::Audio::Instance().PlaySound(kPopupSound);
    UIWindow::OnVisible();
}

void MailItemView::Init(const MailItem& mail) {
    _mailItem = mail;
    SetMailText(m_text_Title, _mailItem.Title);
    SetMailText(m_text_body, _mailItem.Content);
    const std::vector<MailProp>& rewards = _mailItem.RewardProp;
    // The claim button lies inside this panel, so hiding the panel hides the button too and the
    // early return below need not deal with it.
    SetShown(m_tf_rewardPanel, !rewards.empty());
    if (rewards.empty() || m_tf_rewardPoint == nullptr) {
        return;
    }
    while (equipmentItemWidgets.size() < rewards.size()) {
        auto* cell =
            CreateWidgetByResPath<EquipmentItemWidget>(EquipmentItemWidget::kLayout, m_tf_rewardPoint);
        if (cell == nullptr) {
            break;
        }
        equipmentItemWidgets.push_back(cell);
    }
    // Runs over the cells, not the rewards, so cells left from a mail with more rewards are
    // hidden.
    for (std::size_t k = 0; k < equipmentItemWidgets.size(); ++k) {
        EquipmentItemWidget* cell = equipmentItemWidgets[k];
        // A reward whose id or count does not fit an int hides its own cell without moving the
        // others: if the second of three is too large, cells 0 and 2 show.
        const bool used = k < rewards.size() && FitsInt(rewards[k].PropID) && FitsInt(rewards[k].Count);
        cell->Show(used);
        if (!used) {
            continue;
        }
        const int propId = static_cast<int>(rewards[k].PropID);
        cell->ShowPropItemData(propId, static_cast<int>(rewards[k].Count));
        // The cell may carry the click handler of an earlier mail, which has to go before the new
        // one is set.
        cell->ClearEvent();
        cell->Init([cell, propId](int, EquipmentItemType, glm::vec3) {
            // The position is read at the click, so the bubble opens where the cell stands by
            // then.
            GameModule::ModuleCenter::Instance().ShowInfoBubble(cell->gameObject()->Position(), propId,
                                                                nullptr, kBubbleOffset);
        });
    }
    SetShown(m_btn_Get, !Claimed());
}

bool MailItemView::Claimed() const {
    const auto& mails = MailMgr::Instance().GetMails();
    const auto it = std::ranges::find(mails, _mailItem.Id, &MailItem::Id);
    // A mail the service no longer lists counts as claimed, which keeps the button hidden for it.
    return it == mails.end() || it->IsCheck;
}

std::vector<std::pair<int, int>> MailItemView::RewardMap(const std::vector<MailProp>& rewards) {
    // Summed in 64 bits so that repeated entries cannot overflow an int; the cap comes at the end.
    std::vector<std::pair<int, std::int64_t>> summed;
    for (const MailProp& prop : rewards) {
        // Besides numbers that do not fit, counts of zero or less are dropped here, so the sums
        // only grow.
        if (!FitsInt(prop.PropID) || !FitsInt(prop.Count) || prop.Count <= 0) {
            engine::log::Error("mail reward {} x {} is not a prop the game can grant; it is left out",
                               prop.PropID, prop.Count);
            continue;
        }
        const int id = static_cast<int>(prop.PropID);
        // A plain search keeps the order of first appearance: 5 x 2, 7 x 1, 5 x 3 becomes 5 x 5, 7
        // x 1.
        const auto it = std::ranges::find(summed, id, &std::pair<int, std::int64_t>::first);
        if (it == summed.end()) {
            summed.emplace_back(id, prop.Count);
        } else {
            it->second += prop.Count;
        }
    }
    std::vector<std::pair<int, int>> props;
    for (const auto& [id, count] : summed) {
        // Two entries of 2000000000 sum to 4000000000 and are granted as 2147483647.
        props.emplace_back(id,
                           static_cast<int>(std::min<std::int64_t>(count, std::numeric_limits<int>::max())));
    }
    return props;
}

// Once only: the mail service keeps the claimed flag, and the button goes with the claim.
void MailItemView::OnGetBtnClick() {
    // Asked again at the click, since the mail may have been claimed or removed while the window
    // stood open.
    if (Claimed()) {
        SetShown(m_btn_Get, false);
        return;
    }
    // The service is told before the props are added; the other way round, a break between the two
    // would leave rewards granted on a mail that still counts as unclaimed.
    MailMgr::Instance().CheckMail(_mailItem.Id);
    // Keeps the window's copy in step; Claimed does not read it.
    _mailItem.IsCheck = true;
    SetShown(m_btn_Get, false);
    GameModule::ModuleCenter::Instance().AddProp(RewardMap(_mailItem.RewardProp));
    UIMgr::Instance().ShowWindow<PropRewardView>();
}

} // namespace GameUI
