#include "ads/AdaltClient.h"

#include "ads/AdTest_adalt.h"
#include "engine/Fields.h"

namespace {
std::unique_ptr<AdaltClient>& slot() {
    static std::unique_ptr<AdaltClient> c;
    return c;
}
// A new process starts with our test network again, and a new shared interstitial.
const bool adalt_client_reset = ::eng::Fields::onReset([] { slot().reset(); });
}  // namespace

AdaltClient& AdaltClient::get() {
    if (!slot()) slot() = std::make_unique<AdTest_adalt>();
    return *slot();
}

void AdaltClient::install(std::unique_ptr<AdaltClient> client) { slot() = std::move(client); }
