#include "cloud/CloudClient.h"

#include "cloud/Cloud.h"
#include "engine/FrameQueue.h"

std::optional<CloudError> CloudClient::injectedFailure() {
    if (Cloud::fail_count == 0) return std::nullopt;
    if (Cloud::fail_count > 0) --Cloud::fail_count;
    return CloudError(Cloud::fail_code, "injected failure");
}

void CloudClient::deliver(std::function<void()> reply) { deliverAfter(Cloud::late_frames, std::move(reply)); }

// Each pass through the queue is one frame, so re-posting `frames` times holds the reply that long
// with no frame counter of our own.
void CloudClient::deliverAfter(int frames, std::function<void()> reply) {
    if (frames <= 0) {
        eng::FrameQueue::post(std::move(reply));
        return;
    }
    eng::FrameQueue::post([frames, reply = std::move(reply)]() mutable { deliverAfter(frames - 1, std::move(reply)); });
}
