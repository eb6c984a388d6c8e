#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "cloud/CloudError.h"
#include "cloud/CloudRecord.h"
#include "cloud/CloudUser.h"

// The networked client's reading of what a server answers, with nothing taken on trust: anyone on
// the path, or a server gone wrong, can send anything. Every field is checked for its type and range
// where it is read, nesting is bounded before anything walks it, and whatever does not fit becomes
// the call's error (Network: the answer is not the service's), never an exception or a crash.
// Called on the client's thread; what they return is handed to the frame thread as it is.
class CloudAnswer {
public:
    enum class Context { Plain, LogIn, Update };

    // The body of an answer: an object, or the error the answer amounts to (the service's own refusal,
    // an HTTP failure, text that is not JSON or nests deeper than kMaxDepth).
    static std::optional<CloudError> parse(std::string_view text, long status, Context ctx, nlohmann::json& body);

    // What a sign-up or a save tells about the record.
    struct Saved {
        std::string objectId, createdAt, updatedAt, sessionToken;
    };
    static std::optional<CloudError> signedUp(const nlohmann::json& body, Saved& out);
    static std::optional<CloudError> loggedIn(const nlohmann::json& body, CloudUserPtr& user, std::string& token);
    static std::optional<CloudError> created(const nlohmann::json& body, Saved& out);
    static std::optional<CloudError> updated(const nlohmann::json& body, Saved& out);
    static std::optional<CloudError> found(const nlohmann::json& body, const std::string& gameClass,
                                           std::vector<CloudRecordPtr>& rows);
    static std::optional<CloudError> counted(const nlohmann::json& body, long long& n);

    // A record as the service sends it (fields of other types than ours are left out).
    static CloudRecordPtr record(const std::string& gameClass, const nlohmann::json& j);

    // The game's deepest answer is a page of records with their owners included (about six levels).
    static constexpr int kMaxDepth = 32;
    // The service's ids, times and session tokens are a few dozen characters.
    static constexpr std::size_t kMaxIdBytes = 256;
};
