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

MailItem MakeMail(std::int64_t id, MailMgr::MailType type, const char* title, const char* content,
                  std::int64_t now, std::vector<MailProp> rewards) {
    return MailItem{
        id, static_cast<std::int32_t>(type), title, content, now, now + kOneDay, false, std::move(rewards)};
}

} // namespace

void MailMgr::CreatMail() {
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const std::vector<MailItem> builtIn = {
        MakeMail(1, MailType::Announcement, "1", "11111", now, {{kDiamonds, 200}, {kDiamonds, 200}}),
        MakeMail(2, MailType::BugFix, "2", "22222", now, {}),
        MakeMail(3, MailType::VersionUpdates, "3", "33333", now, {}),
        MakeMail(4, MailType::ShutDownMaintenance, "4", "44444", now, {}),
        MakeMail(5, MailType::Welfare, "5", "55555", now, {}),
        MakeMail(6, MailType::Announcement, "6", "66666", now, {}),
    };
    const std::vector<std::int64_t> checked = ReadChecked();
    for (MailItem mail : builtIn) {
        const bool held = std::any_of(_mailItems.begin(), _mailItems.end(),
                                      [&](const MailItem& item) { return item.Id == mail.Id; });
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
    if (it == _mailItems.end() || it->IsCheck) {
        return;
    }
    it->IsCheck = true;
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
    const std::string text = engine::SettingsStore::Shared().GetString(CheckedKey, "[]");
    const auto parsed = engine::ParseJson(text);
    const nlohmann::json& json = parsed.value;
    std::vector<std::int64_t> ids;
    if (!parsed || !json.is_array()) {
        engine::log::Error("Setting {} is not a list of mail ids; every mail shows unopened", CheckedKey);
        return ids;
    }
    for (const auto& id : json) {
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
            if (reply.Code != 0) {
                engine::log::Warning("Test Query From Server ... Failed !!!!!!!!");
            }
            engine::log::Write(engine::log::Level::Warning,
                               HttpJson::Dump(HttpJson::ToJsonValue(reply.MailItems)));
        });
}
