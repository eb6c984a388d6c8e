// Cloud records: any JSON text as a record's fields goes through the service (saved, found again,
// written out) with CloudError as the only failure, and every text field read back is valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "cloud/CloudError.h"
#include "cloud/CloudQuery.h"
#include "cloud/CloudRecord.h"
#include "cloud/CloudUser.h"
#include "cloud/CloudValue.h"
#include "cloud/EmbeddedCloud.h"
#include "engine/FrameQueue.h"
#include "engine/Utf8.h"

namespace {
void drain() {
    while (eng::FrameQueue::pending()) eng::FrameQueue::runPending();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static EmbeddedCloud* cloud = [] {
        EmbeddedCloud::Options o;
        o.path = ":memory:";
        o.hashIterations = 1;
        o.seed = 1;
        auto* c = new EmbeddedCloud(o);
        auto u = CloudUser::make();
        u->setUserName("fuzz");
        u->setPassword("pw");
        c->signUp(u);
        drain();
        return c;
    }();
    const nlohmann::json j = nlohmann::json::parse(data, data + size, nullptr, false);
    auto r = CloudRecord::make("rank00");
    if (!j.is_object()) {
        // Not JSON: the bytes as a name, as a player could type them.
        r->set("03name", std::string(reinterpret_cast<const char*>(data), size));
        try {
            cloud->save(r);
            drain();
        } catch (const CloudError&) {
        }
        return 0;
    }
    for (const auto& [k, v] : j.items()) {
        CloudValue cv = CloudValue::fromJson(v);
        if (cv.isNone()) continue;
        try {
            r->set(k, cv);
        } catch (const CloudError&) {
        }
    }
    try {
        cloud->save(r);
        cloud->find(CloudQuery("rank00").limit(5),
                    [](const std::optional<CloudError>&, const std::vector<CloudRecordPtr>& rows) {
                        for (const auto& row : rows)
                            for (const auto& [k, v] : row->fields())
                                if (v.isString() && !eng::Utf8::isValid(v.asString())) std::abort();
                    });
        drain();
        cloud->adminPut("version", "v1", j);
    } catch (const CloudError&) {
    }
    // Any other exception escapes and the fuzzer reports it.
    return 0;
}
