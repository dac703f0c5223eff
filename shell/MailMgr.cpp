/*
 * Holds the built-in mails in memory and remembers which of them the player has opened. CreatMail
 * makes the mails and marks them from the ids that ReadChecked loads; CheckMail marks one and
 * writes the opened ids back. Only ids are stored, so texts and times are made afresh whenever the
 * mails are created. TestQuery stands apart: it logs the server's answer and leaves the held mails
 * alone.
 */
#include "shell/MailMgr.h"

#include "engine/core/JsonParse.h"
#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/SettingsStore.h"
#include "shell/ArchiveMgr.h"
#include "shell/HttpManager.h"
#include "shell/LoginMgr.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr std::int64_t kDiamonds = 1001001;
constexpr std::int64_t kOneDay = 86400;

// The two times are in seconds, the second a day after the first: 1000 gives 87400.
MailItem MakeMail(std::int64_t id, MailMgr::MailType type, const char* title, const char* content,
                  std::int64_t now, std::vector<MailProp> rewards) {
    return MailItem{
        id, static_cast<std::int32_t>(type), title, content, now, now + kOneDay, false, std::move(rewards)};
}

} // namespace

// The stored list knows a mail only by its id, so giving an id to a different mail would show that
// one as opened to players who opened the old one.
void MailMgr::CreatMail() {
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // Titles and bodies are interface-sheet texts, so the windows show them in the player's language.
    const std::vector<MailItem> builtIn = {
        MakeMail(1, MailType::Announcement, "欢迎礼包",
                 "欢迎你，勇者！怪物的浪潮正在逼近，这些钻石助你踏上征程。别忘了每天签到领取奖励。", now,
                 {{kDiamonds, 200}, {kDiamonds, 200}}),
        MakeMail(2, MailType::BugFix, "问题修复说明",
                 "我们修复了巡逻奖励偶尔不显示、部分按钮点击没有反应等问题。感谢你的反馈！", now, {}),
        MakeMail(3, MailType::VersionUpdates, "新版本上线",
                 "新版本带来了挑战关卡、天赋和七日活动。快去大厅看看吧！", now, {}),
        MakeMail(4, MailType::ShutDownMaintenance, "停机维护公告",
                 "服务器会不定期维护，维护期间无法登录。离线游戏和你的存档不受影响。", now, {}),
        MakeMail(5, MailType::Welfare, "每日福利",
                 "每天登录即可领取签到奖励，完成日常任务还能打开活跃度宝箱。别错过哦！", now, {}),
        MakeMail(6, MailType::Announcement, "冒险小贴士",
                 "武器会自动攻击，你只需拖动摇杆躲开怪物。每次升级选好技能，坚持五分钟并击败首领就能通关。",
                 now, {}),
    };
    const std::vector<std::int64_t> checked = ReadChecked();
    // Taken by value because the list is const, while the copy is marked and then moved into the
    // held mails.
    for (MailItem mail : builtIn) {
        const bool held = std::any_of(_mailItems.begin(), _mailItems.end(),
                                      [&](const MailItem& item) { return item.Id == mail.Id; });
        // A second call finds every id held, so it adds nothing and keeps the opened marks.
        if (held) {
            engine::log::Error("Mail {} is already held", mail.Id);
            continue;
        }
        mail.IsCheck = std::find(checked.begin(), checked.end(), mail.Id) != checked.end();
        _mailItems.push_back(std::move(mail));
    }
}

void MailMgr::CheckMail(std::int64_t mailId) {
    auto it = std::find_if(_mailItems.begin(), _mailItems.end(),
                           [&](const MailItem& item) { return item.Id == mailId; });
    // An unknown or already opened mail changes nothing, so the settings are not written and the
    // archive is not marked.
    if (it == _mailItems.end() || it->IsCheck) {
        return;
    }
    it->IsCheck = true;
    // The list is rebuilt from the held mails: with 1 and 3 opened it is stored as "[1,3]", and an
    // id without a held mail drops out.
    nlohmann::json ids = nlohmann::json::array();
    for (const MailItem& item : _mailItems) {
        if (item.IsCheck) {
            ids.push_back(item.Id);
        }
    }
    engine::SettingsStore::Shared().SetString(CheckedKey, ids.dump());
    ArchiveMgr::Instance().SetDirty();
}

std::vector<std::int64_t> MailMgr::ReadChecked() const {
    // The default is an empty list, so a player who has opened nothing yet causes no error below.
    const std::string text = engine::SettingsStore::Shared().GetString(CheckedKey, "[]");
    const engine::Result<nlohmann::json> parsed = engine::ParseJson(text);
    std::vector<std::int64_t> ids;
    if (!parsed || !parsed->is_array()) {
        engine::log::Error("Setting {} is not a list of mail ids; every mail shows unopened", CheckedKey);
        return ids;
    }
    for (const auto& id : *parsed) {
        // One bad entry does not cost the others: [1,"a",3] gives 1 and 3.
        if (id.is_number_integer()) {
            ids.push_back(id.get<std::int64_t>());
        }
    }
    return ids;
}

void MailMgr::TestQuery() {
    QueryMailRequest request{engine::Preferences::Shared().GetString(LoginMgr::TokenKey)};
    HttpManager::Send<QueryMailResponse>(
        HttpDefine::QueryMail, request, lifetime_.Token(), [](const QueryMailResponse& reply) {
            // A failure code only adds a warning; the mails in the reply are logged either way.
            if (reply.Code != 0) {
                engine::log::Warning("Test Query From Server ... Failed !!!!!!!!");
            }
            engine::log::Write(engine::log::Level::Warning,
                               HttpJson::Dump(HttpJson::ToJsonValue(reply.MailItems)));
        });
}
