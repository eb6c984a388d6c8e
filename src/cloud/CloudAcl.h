#pragma once
#include <map>
#include <string>

#include <nlohmann/json.hpp>

// Access rights of one record: public read/write, per-account read/write, and the owner (the account
// itself for a user record, otherwise the account signed in when the record was created).
class CloudAcl {
public:
    static constexpr const char* kPublic = "*";
    static constexpr const char* kOwner = "@owner";

    // The rights a record gets when the game sets none: everyone reads, the owner writes. A record
    // made while nobody is signed in has no owner, so it is writable by everyone.
    static CloudAcl defaults();

    void setPublicRead(bool on) { setRead(kPublic, on); }
    void setPublicWrite(bool on) { setWrite(kPublic, on); }
    void setOwnerRead(bool on) { setRead(kOwner, on); }
    void setOwnerWrite(bool on) { setWrite(kOwner, on); }
    void setReadAccess(const std::string& userId, bool on) { setRead(userId, on); }
    void setWriteAccess(const std::string& userId, bool on) { setWrite(userId, on); }

    bool publicRead() const { return get(kPublic).read; }
    bool publicWrite() const { return get(kPublic).write; }
    // `userId` empty: nobody signed in; `ownerId` empty: the record has no owner.
    bool canRead(const std::string& userId, const std::string& ownerId) const;
    bool canWrite(const std::string& userId, const std::string& ownerId) const;

    // {"*": {"read": true, "write": false}, "<id>": {...}, "@owner": {...}}
    nlohmann::json toJson() const;
    // Unknown or malformed entries are dropped: a record with unreadable rights is nobody's.
    static CloudAcl fromJson(const nlohmann::json& j);

    bool operator==(const CloudAcl& o) const { return toJson() == o.toJson(); }

private:
    struct Rights {
        bool read = false;
        bool write = false;
    };
    void setRead(const std::string& key, bool on) { entries_[key].read = on; }
    void setWrite(const std::string& key, bool on) { entries_[key].write = on; }
    Rights get(const std::string& key) const;
    std::map<std::string, Rights> entries_;
};
