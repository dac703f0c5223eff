#pragma once

#include <string_view>

// Which game server the transport talks to; a per-build setting of the entry component.
enum class HostType : int {
    Local = 0,      // a development server on this machine, plain HTTP, port 8000
    TestOnline = 1, // the online game server, HTTPS
    Company = 2,    // a server on the maker's internal network, port 8000
};

// Routes under a host's base URL; each begins with "/".
struct HttpDefine {
    static constexpr std::string_view Login = "/game/latest/login";
    static constexpr std::string_view SetArchive = "/game/latest/set-archive";
    static constexpr std::string_view GetArchive = "/game/latest/get-archive";
    static constexpr std::string_view QueryMail = "/game/latest/query-mail";
    static constexpr std::string_view CheckMail = "/game/latest/check-mail";
    static constexpr std::string_view DelMail = "/game/latest/del-mail";
    static constexpr std::string_view AddMail = "/game/latest/add-mail";
};
