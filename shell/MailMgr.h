#pragma once

#include "engine/core/Lifetime.h"
#include "engine/core/Singleton.h"
#include "shell/HttpRecords.h"

#include <cstdint>
#include <vector>

// The mail list the mail window shows: six fixed mails built on the device at start-up. Which of them
// were opened (their rewards claimed) is kept in the settings, so a reward is granted only once.
class MailMgr : public engine::Singleton<MailMgr> {
public:
    enum class MailType {
        None = 0,
        Announcement = 1,
        BugFix = 2,
        VersionUpdates = 3,
        ShutDownMaintenance = 4,
        Welfare = 5
    };

    // Settings entry holding the ids of the opened mails, as a JSON list.
    static constexpr const char* CheckedKey = "MailChecked";

    void Active() override { CreatMail(); }

    void CreatMail();
    // The held mails in the order added.
    const std::vector<MailItem>& GetMails() const { return _mailItems; }
    std::vector<MailItem> GetMailList() const { return _mailItems; }
    // Marks a held mail opened and saves it; an id not held is ignored.
    void CheckMail(std::int64_t mailId);

    // Developer operation: asks the server for this account's mails and logs them.
    void TestQuery();

private:
    std::vector<std::int64_t> ReadChecked() const;

    std::vector<MailItem> _mailItems;
    engine::Lifetime lifetime_;
};
