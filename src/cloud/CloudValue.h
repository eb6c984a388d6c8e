#pragma once
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

class CloudRecord;

// One field value of a cloud record: nothing, a 64-bit integer, a string, or a reference to another
// record (filled with that record when a query asked to include the field).
class CloudValue {
public:
    struct Pointer {
        std::string className;
        std::string objectId;
        std::shared_ptr<CloudRecord> record;  // set only when included by a query
        bool operator==(const Pointer& o) const { return className == o.className && objectId == o.objectId; }
    };

    CloudValue() = default;
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    CloudValue(T v) : v_(static_cast<long long>(v)) {}
    CloudValue(bool) = delete;  // the service keeps numbers and strings only
    // Text is made valid UTF-8 on the way in, from the game or from the service alike.
    CloudValue(std::string s);
    CloudValue(const char* s) : CloudValue(std::string(s ? s : "")) {}
    CloudValue(Pointer p) : v_(std::move(p)) {}

    bool isNone() const { return v_.index() == 0; }
    bool isInt() const { return v_.index() == 1; }
    bool isString() const { return v_.index() == 2; }
    bool isPointer() const { return v_.index() == 3; }

    // Throw CloudError(BadValue) when the value is of another kind.
    long long asInt() const;
    const std::string& asString() const;
    const Pointer& asPointer() const;

    // Decimal text of an integer, the string itself, empty for nothing or a reference.
    std::string text() const;
    // The decimal text parsed as a 32-bit integer, so 12 and "12" read the same.
    std::optional<std::int32_t> int32() const;

    bool operator==(const CloudValue& o) const { return v_ == o.v_; }

    // Storage form: integers and strings as themselves, a reference as {"className","objectId"}.
    nlohmann::json toJson() const;
    // Nothing for forms the service never writes (floats, booleans, arrays, ...).
    static CloudValue fromJson(const nlohmann::json& j);

private:
    std::variant<std::monostate, long long, std::string, Pointer> v_;
};
