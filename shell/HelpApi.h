#pragma once

#include <string>
#include <string_view>

namespace Varnel {

// The support desk's wrapper.
class HelpApi {
public:
    HelpApi();

    // Starts the desk in English with the app key, domain and application id.
    void Initialize();
    void Show(std::string_view entrance);

private:
    std::string appKey;
    std::string domain;
};

} // namespace Varnel
