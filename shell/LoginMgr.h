#pragma once

#include "engine/core/Lifetime.h"
#include "engine/core/Singleton.h"
#include "shell/HttpRecords.h"

// Gives the device an account on the game server: the first run posts a device login and keeps the
// account id and access token in the preferences; later runs find the token and never log in again.
class LoginMgr : public engine::Singleton<LoginMgr> {
public:
    enum class LoginType { Device = 1, Facebook = 2, Apple = 3 };

    // Preferences written here; the file is readable by the user only and the values never shown.
    static constexpr const char* TokenKey = "Token";
    // A token longer than this is no token of our server; a reply carrying one is refused.
    static constexpr std::size_t MaxTokenBytes = 4096;
    static constexpr const char* UidKey = "UID";

    void Init() override;
    void Login();
    void LoginToServer();

private:
    void OnLogin(const LoginResponse& reply);

    engine::Lifetime lifetime_;
};
