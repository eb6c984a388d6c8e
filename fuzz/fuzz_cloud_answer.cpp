// What a server answers the networked client: the first byte picks the kind of answer (sign-up,
// log-in, a new record's save, an update, a page of ranking rows, of user rows, a count, a refusal),
// the rest is the answer's text. Every one ends in what the game can use or in the call's error:
// never an exception, a crash or undefined behaviour; read back, every text is valid UTF-8, every id
// short, and a count is never negative.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "cloud/CloudAnswer.h"
#include "engine/Utf8.h"

namespace {

void need(bool ok) {
    if (!ok) std::abort();
}

void checkRecord(const CloudRecordPtr& r, int depth = 0) {
    need(r && depth <= CloudAnswer::kMaxDepth);
    need(r->objectId().size() <= CloudAnswer::kMaxIdBytes);
    for (const auto& [k, v] : r->fields()) {
        if (v.isString()) need(eng::Utf8::isValid(v.asString()));
        if (v.isPointer() && v.asPointer().record) checkRecord(v.asPointer().record, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int kind = data[0] % 8;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto ctx = kind == 1   ? CloudAnswer::Context::LogIn
                     : kind == 3 ? CloudAnswer::Context::Update
                                 : CloudAnswer::Context::Plain;
    nlohmann::json body;
    // The status a refusal comes with, or a plain success.
    if (CloudAnswer::parse(text, kind == 7 ? 400 : 200, ctx, body)) return 0;
    need(body.is_object());
    CloudAnswer::Saved saved;
    std::vector<CloudRecordPtr> rows;
    CloudUserPtr user;
    std::string token;
    long long n = -1;
    switch (kind) {
    case 0:
        if (!CloudAnswer::signedUp(body, saved)) need(!saved.objectId.empty());
        break;
    case 1:
        if (!CloudAnswer::loggedIn(body, user, token)) {
            checkRecord(user);
            need(token.size() <= CloudAnswer::kMaxIdBytes);
        }
        break;
    case 2:
        if (!CloudAnswer::created(body, saved)) need(!saved.objectId.empty());
        break;
    case 3: CloudAnswer::updated(body, saved); break;
    case 4:
    case 5:
        if (!CloudAnswer::found(body, kind == 4 ? "rank00" : "_user", rows))
            for (const auto& r : rows) checkRecord(r);
        break;
    case 6:
        if (!CloudAnswer::counted(body, n)) need(n >= 0);
        break;
    default: break;
    }
    need(saved.objectId.size() <= CloudAnswer::kMaxIdBytes && saved.createdAt.size() <= CloudAnswer::kMaxIdBytes &&
         saved.updatedAt.size() <= CloudAnswer::kMaxIdBytes);
    return 0;
}
