#include "ads/AdnetClient.h"

#include "ads/AdTest_adnet.h"
#include "engine/Fields.h"

namespace {
std::unique_ptr<AdnetClient>& slot() {
    static std::unique_ptr<AdnetClient> c;
    return c;
}
// A new process starts with our test network again.
const bool adnet_client_reset = ::eng::Fields::onReset([] { slot().reset(); });
}  // namespace

AdnetClient& AdnetClient::get() {
    if (!slot()) slot() = std::make_unique<AdTest_adnet>();
    return *slot();
}

void AdnetClient::install(std::unique_ptr<AdnetClient> client) { slot() = std::move(client); }
