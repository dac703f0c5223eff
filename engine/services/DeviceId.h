#pragma once

#include "engine/core/Result.h"

#include <filesystem>
#include <string>

namespace engine {

// The device's unique identifier as the outside services know it.
class DeviceIdService {
public:
    virtual ~DeviceIdService() = default;
    virtual std::string UniqueIdentifier() = 0;
};

// A desktop has no hardware id: one is made from random bits on first use and kept in `file`, so
// it stays the same across runs. An empty path keeps the id for this run only.
class FileDeviceId : public DeviceIdService {
public:
    static constexpr std::size_t kLength = 32;

    explicit FileDeviceId(std::filesystem::path file);
    std::string UniqueIdentifier() override;

    // True for exactly kLength lower-case hexadecimal digits.
    static bool IsWellFormed(std::string_view id);

private:
    Result<std::string> ReadKept() const;
    void Keep(const std::string& id) const;

    std::filesystem::path file_;
    std::string id_;
};

} // namespace engine
