#pragma once
#include <memory>
#include <string>

#include "cloud/CloudRecord.h"

class CloudUser;
using CloudUserPtr = std::shared_ptr<CloudUser>;

// The service's built-in user record: a user name and password on top of the usual fields. It comes
// into the service only through sign-up; saving one that was never signed up is refused.
class CloudUser : public CloudRecord {
public:
    static constexpr const char* kClassName = "_user";

    CloudUser() : CloudRecord(kClassName, BuiltIn{}) {}
    static CloudUserPtr make() { return std::make_shared<CloudUser>(); }

    // Once signed up the name is the account's: another name throws CloudError(BadValue).
    void setUserName(const std::string& name);
    const std::string& userName() const { return userName_; }
    // Sent at sign-up only; never stored in the record's fields and never logged.
    void setPassword(const std::string& password) { password_ = password; }
    const std::string& password() const { return password_; }

    // For clients: the name as the service has it.
    void loadUserName(const std::string& name) { userName_ = name; }

private:
    std::string userName_, password_;
};
