/*
 * Converts a cloud field value between its stored kind, text, a 32-bit number and JSON. The kind
 * is the variant's index, so the numbered std::get calls and the is* tests depend on the order of
 * its alternatives. The as* methods throw on the wrong kind, while the other readers answer with
 * an empty result.
 */
#include "cloud/CloudValue.h"

#include <charconv>
#include <limits>

#include "cloud/CloudError.h"
#include "engine/Utf8.h"

long long CloudValue::asInt() const {
    if (!isInt()) throw CloudError(CloudError::BadValue, "the value is not an integer");
    return std::get<1>(v_);
}

const std::string& CloudValue::asString() const {
    if (!isString()) throw CloudError(CloudError::BadValue, "the value is not a string");
    return std::get<2>(v_);
}

const CloudValue::Pointer& CloudValue::asPointer() const {
    if (!isPointer()) throw CloudError(CloudError::BadValue, "the value is not a record reference");
    return std::get<3>(v_);
}

std::string CloudValue::text() const {
    if (isInt()) return std::to_string(std::get<1>(v_));
    if (isString()) return std::get<2>(v_);
    return {};
}

std::optional<std::int32_t> CloudValue::int32() const {
    // Read from the number itself, or from the text in place: a ranking page reads thousands.
    if (isInt()) {
        const long long v = std::get<1>(v_);
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return static_cast<std::int32_t>(v);
    }
    if (!isString() || std::get<2>(v_).empty()) return std::nullopt;
    const std::string& t = std::get<2>(v_);
    std::int32_t out = 0;
    const char* b = t.data();
    const char* e = t.data() + t.size();
    if (*b == '+') ++b;  // from_chars takes no plus sign; numeric text may carry one
    auto [p, ec] = std::from_chars(b, e, out);
    // The whole text must be used up: "+12" gives 12, but "12a" stops at the a and gives nothing,
    // as does "2147483648", which overflows.
    if (ec != std::errc{} || p != e) return std::nullopt;
    return out;
}

nlohmann::json CloudValue::toJson() const {
    if (isInt()) return std::get<1>(v_);
    if (isString()) return std::get<2>(v_);
    if (isPointer()) {
        // The included record is not written, so a reference read back by fromJson has a null
        // record.
        const auto& p = std::get<3>(v_);
        return {{"className", p.className}, {"objectId", p.objectId}};
    }
    return nullptr;
}

CloudValue::CloudValue(std::string s) : v_(eng::Utf8::isValid(s) ? std::move(s) : eng::Utf8::valid(s)) {}

CloudValue CloudValue::fromJson(const nlohmann::json& j) {
    if (j.is_number_integer()) {
        // Above INT64_MAX the conversion to long long would change the number, so
        // 9223372036854775808 becomes nothing.
        if (j.is_number_unsigned() && j.get<unsigned long long>() > static_cast<unsigned long long>(INT64_MAX))
            return {};
        return CloudValue(j.get<long long>());
    }
    if (j.is_string()) return CloudValue(j.get<std::string>());
    // Exactly these two keys make a reference; a third turns the object into nothing. contains()
    // must precede the lookups, since [] on a const object needs the key to exist.
    if (j.is_object() && j.size() == 2 && j.contains("className") && j.contains("objectId") &&
        j["className"].is_string() && j["objectId"].is_string())
        return CloudValue(Pointer{j["className"].get<std::string>(), j["objectId"].get<std::string>(), nullptr});
    return {};
}
