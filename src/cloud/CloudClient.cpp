#include "cloud/CloudClient.h"

#include "cloud/Cloud.h"
#include "engine/FrameQueue.h"

namespace {
// Each pass through the queue is one frame, so re-posting `frames` times holds the reply that long
// with no frame counter of our own.
void postAfter(int frames, std::function<void()> fn) {
    if (frames <= 0) {
        eng::FrameQueue::post(std::move(fn));
        return;
    }
    eng::FrameQueue::post([frames, fn = std::move(fn)]() mutable { postAfter(frames - 1, std::move(fn)); });
}
}  // namespace

std::optional<CloudError> CloudClient::injectedFailure() {
    if (Cloud::fail_count == 0) return std::nullopt;
    if (Cloud::fail_count > 0) --Cloud::fail_count;
    return CloudError(Cloud::fail_code, "injected failure");
}

void CloudClient::deliver(std::function<void()> reply) { postAfter(Cloud::late_frames, std::move(reply)); }
