/*
 * Decides who may read or write a record and converts those rights to and from JSON. Both checks
 * ask the public entry first, then the account's own entry, then the owner's. A key without an
 * entry grants nothing.
 */
#include "cloud/CloudAcl.h"

CloudAcl CloudAcl::defaults() {
    CloudAcl a;
    a.setPublicRead(true);
    a.setOwnerRead(true);
    a.setOwnerWrite(true);
    return a;
}

CloudAcl::Rights CloudAcl::get(const std::string& key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? Rights{} : it->second;
}

bool CloudAcl::canRead(const std::string& userId, const std::string& ownerId) const {
    if (publicRead()) return true;
    // Must precede the owner comparison: with nobody signed in and no owner, both ids are empty
    // and would match.
    if (userId.empty()) return false;
    return get(userId).read || (userId == ownerId && get(kOwner).read);
}

bool CloudAcl::canWrite(const std::string& userId, const std::string& ownerId) const {
    if (publicWrite()) return true;
    if (userId.empty()) return false;
    return get(userId).write || (userId == ownerId && get(kOwner).write);
}

nlohmann::json CloudAcl::toJson() const {
    nlohmann::json j = nlohmann::json::object();
    // Entries granting nothing are left out, so a right set and later withdrawn compares equal to
    // one never set.
    for (const auto& [k, r] : entries_)
        if (r.read || r.write) j[k] = {{"read", r.read}, {"write", r.write}};
    return j;
}

CloudAcl CloudAcl::fromJson(const nlohmann::json& j) {
    CloudAcl a;
    if (!j.is_object()) return a;
    for (const auto& item : j.items()) {
        const nlohmann::json& v = item.value();
        if (!v.is_object()) continue;
        // Only a JSON true grants a right; a missing flag, 1 or "true" reads as false.
        auto flag = [&](const char* n) { return v.contains(n) && v[n].is_boolean() && v[n].get<bool>(); };
        a.entries_[item.key()] = Rights{flag("read"), flag("write")};
    }
    return a;
}
