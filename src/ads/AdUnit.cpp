#include "ads/AdUnit.h"

#include "engine/FrameQueue.h"

void AdUnit::on(AdEvent e, std::function<void()> handler) { handlers_[e].push_back(std::move(handler)); }

void AdUnit::raise(AdEvent e) {
    std::weak_ptr<AdUnit> self = weak_from_this();
    eng::FrameQueue::post([self, e] {
        if (auto u = self.lock()) u->deliver(e);
    });
}

void AdUnit::deliver(AdEvent e) {
    auto it = handlers_.find(e);
    if (it == handlers_.end()) return;
    // A handler may subscribe again (or drop this object's owner's reference): work on a copy.
    auto list = it->second;
    for (auto& h : list) h();
}
