/*
 * Keeps the game server addresses and one request object per host, and posts JSON through the
 * engine's HTTP client. The expected order is LoadHostSettings, which fills the address table,
 * then SetDafaultHostType, which looks an address up and makes its request object the current one,
 * then the sends, which go to that object. All of it works on the single Transport behind State.
 * Loading the table again does not redirect a host already chosen.
 */
#include "shell/HttpManager.h"

#include "engine/core/DataFolder.h"
#include "engine/core/JsonParse.h"
#include "engine/net/HttpClient.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

namespace {

// A host table is a few lines; anything bigger is not one.
constexpr std::uintmax_t kMaxHostFileBytes = 64 * 1024;

struct Transport {
    // Owns the requests, keyed by base URL; entries are not removed, so references to them and the
    // pointer below stay valid.
    std::map<std::string, std::unique_ptr<HttpRequest>> dicHttp;
    // Null until a host is chosen; a send before that is logged and dropped.
    HttpRequest* dafault = nullptr;
    std::map<HostType, std::string> HostTypeUrlDic;
};

Transport& State() {
    static Transport state;
    return state;
}

// Logs what went wrong.
engine::Result<nlohmann::json> ReadHostFile(const std::filesystem::path& file) {
    std::error_code error;
    // This overload reports a missing file through `error` instead of throwing, and the size is
    // checked before the text is read into memory.
    const auto size = std::filesystem::file_size(file, error);
    if (error || size > kMaxHostFileBytes) {
        engine::log::Error("Server host settings {} cannot be read or are too large", file.string());
        return engine::Fail("cannot be read or too large", engine::ErrorKind::Io);
    }
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    engine::Result<nlohmann::json> parsed = engine::ParseJson(text);
    if (!parsed) {
        engine::log::Error("Server host settings {} cannot be read: {}", file.string(), parsed.Message());
    } else if (!parsed->is_object()) {
        engine::log::Error("Server host settings {} are not a JSON object", file.string());
        return engine::Fail("not a JSON object");
    }
    // A parse failure also arrives here, so the caller receives the parser's own error after it
    // was logged.
    return parsed;
}

// Takes the entries of `json` that name a host kind and hold text; anything else is reported.
void TakeHosts(const nlohmann::json& json, const std::filesystem::path& file) {
    static const std::pair<const char*, HostType> kinds[] = {
        {"Local", HostType::Local}, {"TestOnline", HostType::TestOnline}, {"Company", HostType::Company}};
    for (const auto& [name, type] : kinds) {
        auto it = json.find(name);
        if (it == json.end()) {
            continue;
        }
        if (!it->is_string()) {
            engine::log::Error("Server host settings {}: '{}' is not text", file.string(), name);
            continue;
        }
        // Assignment replaces an earlier address, which is how the second file overrides the
        // first.
        State().HostTypeUrlDic[type] = it->get<std::string>();
    }
}

} // namespace

void HttpRequest::Post(std::string_view router, std::string jsonStr, engine::LifeToken owner,
                       std::function<void(std::string_view)> decode) {
    engine::log::Debug("http--->host: {}--->router: {}", _host, router);
    engine::log::Write(engine::log::Level::Debug, "http--->send: " + HttpJson::Redacted(jsonStr));
    // The callback runs after Post has returned, so it holds its own copy of the route rather than
    // the caller's view.
    auto done = [decode = std::move(decode),
                 route = std::string(router)](const engine::Result<engine::HttpReply>& reply) {
        if (!reply) {
            engine::log::Warning("http--->router: {} failed: {}", route, reply.Message());
            return;
        }
        engine::log::Write(engine::log::Level::Debug, "http<-----Recive: " + HttpJson::Redacted(reply->body));
        if (decode) {
            decode(reply->body);
        }
    };
    engine::HttpClient::Instance().PostJson(_host + std::string(router), std::move(jsonStr), std::move(owner),
                                            std::move(done));
}

bool HttpManager::LoadHostSettings(const std::filesystem::path& file) {
    auto shipped = ReadHostFile(file);
    if (shipped) {
        TakeHosts(*shipped, file);
    }
    const auto local = engine::DataFolder::Path() / HostSettingsFile;
    std::error_code error;
    if (std::filesystem::exists(local, error)) {
        // An unreadable override leaves the shipped entries in force. If the shipped file gives
        // Local and Company and this one only Local, Company keeps its shipped address.
        if (auto overrides = ReadHostFile(local)) {
            TakeHosts(*overrides, local);
            return true;
        }
    }
    return shipped.Ok();
}

void HttpManager::SetDafaultHostType(HostType type) {
    const std::string url = HostUrl(type);
    // The previously chosen host stays current when this kind has no address.
    if (url.empty()) {
        engine::log::Error("No game server address for host kind {}", static_cast<int>(type));
        return;
    }
    SetDafault(url);
}

void HttpManager::SetDafault(const std::string& host) {
    State().dafault = &SetHttp(host);
}

HttpRequest& HttpManager::SetHttp(const std::string& host) {
    // Indexing adds an empty slot for a new host, filled just below; a known host gets its
    // existing request back.
    auto& slot = State().dicHttp[host];
    if (!slot) {
        slot = std::make_unique<HttpRequest>(host);
    }
    return *slot;
}

std::string HttpManager::HostUrl(HostType type) {
    auto it = State().HostTypeUrlDic.find(type);
    return it == State().HostTypeUrlDic.end() ? std::string() : it->second;
}

HttpRequest* HttpManager::Dafault() {
    return State().dafault;
}
