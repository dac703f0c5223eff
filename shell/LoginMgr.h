#pragma once

#include "engine/core/Lifetime.h"
#include "engine/core/Singleton.h"
#include "shell/HttpRecords.h"

#include <functional>
#include <string>

// Gives the device an account on the game server: the first run posts a device login and keeps the
// account id and access token in the preferences; later runs find the token and never log in again.
class LoginMgr : public engine::Singleton<LoginMgr> {
public:
    enum class LoginType { Device = 1, Facebook = 2, Apple = 3 };

    // Preferences written here; the file is readable by the user only and the values never shown.
    static constexpr const char* TokenKey = "Token";
    static constexpr const char* UidKey = "UID";

    // What the login takes from the platform facade and the attribution manager; start-up sets them.
    struct Platform {
        std::function<std::string()> packageName;
        std::function<std::string()> deviceId;
        std::function<void()> trackRegister;
    };
    static void SetPlatform(Platform platform);

    void Init() override;
    void Login();
    void LoginToServer();

private:
    void OnLogin(const LoginResponse& reply);

    engine::Lifetime lifetime_;
};
