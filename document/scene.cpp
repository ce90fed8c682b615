#include "document/scene.h"

#include <algorithm>

Scene::Scene() {
    // Records start zeroed; the tables that have defaults get them, so a
    // Scene is usable even before resetScene.
    resetScene(*this);
}

void Scene::report_fault(std::uint32_t key, std::string_view text) {
    auto seenEnd = faultsSeen_.begin() + faultsSeenCount_;
    if (std::find(faultsSeen_.begin(), seenEnd, key) == seenEnd && faultsSeenCount_ < kMaxFaults)
        faultsSeen_[faultsSeenCount_++] = key;
    auto activeEnd = faultsActive_.begin() + faultsActiveCount_;
    if (std::find(faultsActive_.begin(), activeEnd, key) != activeEnd) return;
    if (faultsActiveCount_ < kMaxFaults) faultsActive_[faultsActiveCount_++] = key;
    pendingMessages.emplace_back(text);
}

void Scene::end_tick_faults() {
    faultsActive_ = faultsSeen_;
    faultsActiveCount_ = faultsSeenCount_;
    faultsSeenCount_ = 0;
}
