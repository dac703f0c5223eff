#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace engine {

// Why I/O or parsing failed, for callers that take a different fallback for each.
enum class ErrorKind {
    Invalid, // the content breaks its format or a bound; a file holding it is damaged
    Missing, // nothing is there to read
    Io,      // the system refused or failed the read or write (permission, I/O); a file that
             // cannot be read may still hold good data
    Network, // no connection, name resolution or transport failure
    TimedOut,
    TooLarge, // more bytes than the bound allows
};

struct Error {
    ErrorKind kind = ErrorKind::Invalid;
    std::string message;
};

inline Error Fail(std::string message, ErrorKind kind = ErrorKind::Invalid) {
    return {kind, std::move(message)};
}

// What every I/O and parsing function returns: the value, or an error saying what went wrong and
// where. Never thrown; the caller must look at it.
template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool Ok() const { return state_.index() == 0; }
    explicit operator bool() const { return Ok(); }

    // Only when Ok.
    T& Value() & { return std::get<0>(state_); }
    const T& Value() const& { return std::get<0>(state_); }
    T&& Value() && { return std::get<0>(std::move(state_)); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }
    T& operator*() & { return Value(); }
    const T& operator*() const& { return Value(); }
    T ValueOr(T fallback) const& { return Ok() ? Value() : std::move(fallback); }

    // Only when not Ok.
    const Error& Failure() const { return std::get<1>(state_); }
    ErrorKind Kind() const { return Failure().kind; }
    const std::string& Message() const { return Failure().message; }

private:
    std::variant<T, Error> state_;
};

// The outcome of an action that yields nothing but may fail, such as a write.
template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}

    bool Ok() const { return !error_.has_value(); }
    explicit operator bool() const { return Ok(); }

    // Only when not Ok.
    const Error& Failure() const { return error_.value(); }
    ErrorKind Kind() const { return Failure().kind; }
    const std::string& Message() const { return Failure().message; }

private:
    std::optional<Error> error_;
};

} // namespace engine
