#pragma once

#include "shell/HttpRecords.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"
#include "ui/core/UIWindowWidget.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Button;
class Text;
class UiImage;
} // namespace engine

class EquipmentItemWidget;

namespace GameUI {

// One mail of the list: its kind and read state, title, send date and expiry.
class MailItemWidget : public UIWindowWidget {
public:
    static constexpr const char* kLayout = "Prefab/UI/Lobby/Widget/MailItemWidget";
    static const UIChildren<MailItemWidget>& BoundChildren();
    static void DeclareBindings();
    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnDestroy() override;

    void Init(const MailItem& mail);
    void UpdateIcon(int type);
    // The icon's sprite for a mail of that kind and read state; empty leaves the icon as it is.
    static std::string IconName(int type, bool isCheck);
    const MailItem& Mail() const { return _mail; }

    engine::Button* m_btn_mailItem = nullptr;
    engine::Text* m_text_title = nullptr;
    engine::UiImage* m_img_icon = nullptr;
    engine::Text* m_text_timeLimit = nullptr;
    engine::Text* m_text_sendTime = nullptr;

private:
    void ShowTimeLimit();

    MailItem _mail;
    int _timeKey = -1;
};

// The mail list, read anew from the mail service every ten seconds.
class MainMailView : public UIWindow {
public:
    static const UIChildren<MainMailView>& BoundChildren();
    static void DeclareBindings();

    std::string UIPath() const override { return "Lobby/View/"; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalHaveClose; }
    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnCreate() override;
    void OnVisible() override;
    void OnDestroy() override;

    // Shows the mail service's list.
    void UpdateMailItem();
    // Shows `mails`, reusing the rows made so far; rows beyond the list hide.
    void UpdateMailItem(const std::vector<MailItem>& mails);
    const std::vector<MailItemWidget*>& MailItemWidgets() const { return _mailItemWidgets; }

    engine::Button* m_btn_close = nullptr;
    engine::Text* m_text_empty = nullptr;
    engine::SceneObject* m_tf_MailContent = nullptr;

private:
    std::vector<MailItemWidget*> _mailItemWidgets;
    int _timerKey = -1;
};

// One mail: title, body and, when it carries any, its rewards with the claim button.
class MailItemView : public UIWindow {
public:
    static const UIChildren<MailItemView>& BoundChildren();
    static void DeclareBindings();

    std::string UIPath() const override { return "Lobby/View/"; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalHaveClose; }
    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnVisible() override;

    void Init(const MailItem& mail);
    void OnGetBtnClick();
    // The rewards by prop id, in first-seen order, repeated ids summed; an entry whose id or count
    // does not fit a prop is left out with a logged error.
    static std::vector<std::pair<int, int>> RewardMap(const std::vector<MailProp>& rewards);
    const std::vector<EquipmentItemWidget*>& RewardCells() const { return equipmentItemWidgets; }

    engine::Text* m_text_Title = nullptr;
    engine::Button* m_btn_Close = nullptr;
    engine::Text* m_text_body = nullptr;
    engine::SceneObject* m_tf_rewardPanel = nullptr;
    engine::SceneObject* m_tf_rewardPoint = nullptr;
    engine::Button* m_btn_Get = nullptr;

private:
    // The mail service's own copy decides whether the rewards were claimed.
    bool Claimed() const;

    MailItem _mailItem;
    std::vector<EquipmentItemWidget*> equipmentItemWidgets;
};

} // namespace GameUI
