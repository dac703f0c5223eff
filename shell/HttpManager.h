#pragma once

#include "engine/core/Lifetime.h"
#include "engine/core/Log.h"
#include "shell/HttpDefine.h"
#include "shell/HttpRecords.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

// One game-server host: every exchange is a POST of a JSON object to `_host` + route, answered by
// one JSON object. A reply that is not the JSON expected, or a network failure, reaches no handler.
class HttpRequest {
public:
    explicit HttpRequest(std::string host) : _host(std::move(host)) {}

    const std::string& Host() const { return _host; }

    // Sends at once and returns; the handler runs in a later frame unless `owner` has died.
    template <typename T>
    void Request(std::string_view router, std::string jsonStr, engine::LifeToken owner,
                 std::function<void(const T&)> call, bool needLoading, bool isDefaultError) {
        (void)needLoading;
        (void)isDefaultError;
        std::function<void(std::string_view)> decode;
        if (call) {
            decode = [call = std::move(call), route = std::string(router)](std::string_view text) {
                const engine::Result<T> reply = HttpJson::FromText<T>(text);
                if (!reply) {
                    engine::log::Error("http--->router: {} reply refused: {}", route, reply.Message());
                    return;
                }
                call(*reply);
            };
        }
        Post(router, std::move(jsonStr), std::move(owner), std::move(decode));
    }

private:
    void Post(std::string_view router, std::string jsonStr, engine::LifeToken owner,
              std::function<void(std::string_view)> decode);

    const std::string _host;
};

// The transport: chooses the host and sends records to it.
class HttpManager {
public:
    // Reads the three base URLs from `file` (keys "Local", "TestOnline", "Company"); a file of that
    // name in the data folder overrides it entry by entry. False, logged, when no table could be read.
    static bool LoadHostSettings(const std::filesystem::path& file);
    static constexpr std::string_view HostSettingsFile = "ServerHost.json";

    static void SetDafaultHostType(HostType type);
    static void SetDafault(const std::string& host);
    static HttpRequest& SetHttp(const std::string& host);
    // The base URL of `type`; empty when the settings have none.
    static std::string HostUrl(HostType type);

    // Encodes `data` as compact JSON and posts it on `router` to the chosen host.
    template <typename T, typename Request>
    static void Send(std::string_view router, const Request& data, engine::LifeToken owner,
                     std::function<void(const T&)> call, bool needLoading = true,
                     bool isDefaultError = true) {
        HttpRequest* request = Dafault();
        if (request == nullptr) {
            engine::log::Error("http--->router: {} not sent: no game server chosen", router);
            return;
        }
        request->Request<T>(router, HttpJson::Dump(HttpJson::ToJson(data)), std::move(owner), std::move(call),
                            needLoading, isDefaultError);
    }

private:
    static HttpRequest* Dafault();
};
