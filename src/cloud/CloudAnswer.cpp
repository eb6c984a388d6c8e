#include "cloud/CloudAnswer.h"

#include <climits>
#include <cmath>

#include "cloud/RemoteCloud.h"

using nlohmann::json;

namespace {

constexpr const char* kServiceUserClass = "_User";

std::string gameClass(const std::string& c) { return c == kServiceUserClass ? CloudUser::kClassName : c; }

bool isUserClass(const std::string& gameClassName) { return gameClassName == CloudUser::kClassName; }

// Keys of a service record that are not the game's fields.
bool serviceOwnKey(const std::string& k) {
    return k == "objectId" || k == "createdAt" || k == "updatedAt" || k == "ACL" || k == "username" ||
           k == "sessionToken" || k == "__type" || k == "className" || k == "emailVerified" || k == "authData" ||
           k == "email" || k == "password";
}

CloudError notTheService(const std::string& what) {
    return CloudError(CloudError::Network, "the server's answer is not the service's: " + what);
}

// The service's error codes as the game knows them.
CloudError serviceError(int code, const std::string& message, CloudAnswer::Context ctx) {
    switch (code) {
    case 101:  // "object not found": a record we may not write looks absent
        if (ctx == CloudAnswer::Context::LogIn)
            return CloudError(CloudError::LoginFailed, "unknown user name or wrong password");
        if (ctx == CloudAnswer::Context::Update) return CloudError(CloudError::NoAccess, message);
        return CloudError(CloudError::NotFound, message);
    case 206:  // another account's user record
    case 119: return CloudError(CloudError::NoAccess, message);
    default: return CloudError(code, message);
    }
}

// How deep the text nests, counted on the text itself (no parser, no recursion), up to one past the
// limit.
int depthOf(std::string_view t) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > deepest && (deepest = depth) > CloudAnswer::kMaxDepth) return deepest;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return deepest;
}

// A text field of the answer: missing is "" (or an error when required); another type, or a text
// longer than any the service makes, is an error.
std::optional<CloudError> idText(const json& body, const char* key, bool required, std::string& out) {
    out.clear();
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) {
        if (required) return notTheService(std::string("no ") + key);
        return std::nullopt;
    }
    if (!it->is_string()) return notTheService(std::string(key) + " is not a text");
    const auto& s = it->get_ref<const std::string&>();
    if (s.size() > CloudAnswer::kMaxIdBytes) return notTheService(std::string(key) + " is too long");
    if (required && s.empty()) return notTheService(std::string(key) + " is empty");
    out = s;
    return std::nullopt;
}

CloudValue fromService(const json& v) {
    if (v.is_number_integer()) return CloudValue::fromJson(v);
    if (v.is_number_float()) {
        // Numbers are stored as doubles: a whole one within range is our integer. The range is
        // checked before the conversion, which is undefined for a double no integer holds.
        const double d = v.get<double>();
        if (std::isfinite(d) && d > -9.2e18 && d < 9.2e18 && d == std::trunc(d))
            return CloudValue(static_cast<long long>(d));
        return {};
    }
    if (v.is_string()) return CloudValue(v.get<std::string>());
    if (v.is_object()) {
        const auto type = v.find("__type"), cls = v.find("className"), id = v.find("objectId");
        if (type == v.end() || cls == v.end() || id == v.end() || !type->is_string() || !cls->is_string() ||
            !id->is_string())
            return {};
        CloudValue::Pointer p{gameClass(cls->get<std::string>()), id->get<std::string>(), nullptr};
        // A record of a class no record of ours can have is not one the game asked for.
        if (!isUserClass(p.className) && !CloudRecord::validClassName(p.className)) return {};
        if (*type == "Object")
            p.record = CloudAnswer::record(p.className, v);
        else if (*type != "Pointer")
            return {};
        return CloudValue(std::move(p));
    }
    return {};
}

}  // namespace

std::optional<CloudError> CloudAnswer::parse(std::string_view text, long status, Context ctx, json& body) {
    body = json::object();
    if (depthOf(text) > kMaxDepth) return notTheService("nested too deep");
    json parsed = json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return CloudError(CloudError::Network,
                          "the server's answer is not the service's (HTTP " + std::to_string(status) + ")");
    body = std::move(parsed);
    const auto code = body.find("code");
    if (code != body.end() && code->is_number_integer()) {
        const auto err = body.find("error");
        const std::string msg = err != body.end() && err->is_string() ? err->get<std::string>() : "refused";
        // Only the service's own codes, which are small; anything else is a failure all the same.
        const bool known = code->is_number_unsigned() ? code->get<unsigned long long>() <= 100000
                                                      : code->get<long long>() >= 0 && code->get<long long>() <= 100000;
        if (!known) return CloudError(CloudError::Network, msg);
        return serviceError(static_cast<int>(code->get<long long>()), msg, ctx);
    }
    if (status >= 400) return CloudError(CloudError::Network, "the server answered HTTP " + std::to_string(status));
    return std::nullopt;
}

std::optional<CloudError> CloudAnswer::signedUp(const json& body, Saved& out) {
    if (auto e = idText(body, "objectId", true, out.objectId)) return e;
    if (auto e = idText(body, "createdAt", false, out.createdAt)) return e;
    out.updatedAt = out.createdAt;
    // The operators' tool signs players up with the master key, and gets no session for them.
    return idText(body, "sessionToken", false, out.sessionToken);
}

std::optional<CloudError> CloudAnswer::loggedIn(const json& body, CloudUserPtr& user, std::string& token) {
    std::string id;
    if (auto e = idText(body, "objectId", true, id)) return e;
    if (auto e = idText(body, "sessionToken", false, token)) return e;
    user = std::static_pointer_cast<CloudUser>(record(CloudUser::kClassName, body));
    return std::nullopt;
}

std::optional<CloudError> CloudAnswer::created(const json& body, Saved& out) {
    if (auto e = idText(body, "objectId", true, out.objectId)) return e;
    if (auto e = idText(body, "createdAt", false, out.createdAt)) return e;
    out.updatedAt = out.createdAt;
    return std::nullopt;
}

std::optional<CloudError> CloudAnswer::updated(const json& body, Saved& out) {
    return idText(body, "updatedAt", false, out.updatedAt);
}

std::optional<CloudError> CloudAnswer::found(const json& body, const std::string& gameClass,
                                             std::vector<CloudRecordPtr>& rows) {
    rows.clear();
    const auto results = body.find("results");
    if (results == body.end() || !results->is_array()) return notTheService("no results");
    rows.reserve(results->size());
    for (const auto& j : *results)
        if (j.is_object()) rows.push_back(record(gameClass, j));
    return std::nullopt;
}

std::optional<CloudError> CloudAnswer::counted(const json& body, long long& n) {
    n = 0;
    const auto count = body.find("count");
    if (count == body.end() || !count->is_number_integer()) return notTheService("no count");
    if (count->is_number_unsigned() ? count->get<unsigned long long>() > static_cast<unsigned long long>(INT_MAX)
                                    : count->get<long long>() < 0 || count->get<long long>() > INT_MAX)
        return notTheService("a count out of range");
    n = count->get<long long>();
    return std::nullopt;
}

CloudRecordPtr CloudAnswer::record(const std::string& gameClassName, const json& j) {
    CloudRecordPtr r;
    if (isUserClass(gameClassName)) {
        auto u = CloudUser::make();
        std::string name;
        if (!idText(j, "username", false, name)) u->loadUserName(name);
        r = u;
    } else {
        r = CloudRecord::make(gameClassName);
    }
    std::string id, created, updated;
    // A row's id or times of the wrong kind read as none: the row's fields still count.
    if (idText(j, "objectId", false, id)) id.clear();
    if (idText(j, "createdAt", false, created)) created.clear();
    if (idText(j, "updatedAt", false, updated)) updated.clear();
    r->applySaved(id, created, updated);
    for (const auto& [k, v] : j.items()) {
        if (serviceOwnKey(k)) continue;
        CloudValue val = fromService(v);
        if (!val.isNone()) r->loadField(RemoteCloud::gameField(gameClassName, k), std::move(val));
    }
    return r;
}
