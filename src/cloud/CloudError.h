#pragma once
#include <stdexcept>
#include <string>

// The one error type of the cloud client. Thrown for calls that are wrong in themselves (a bad field
// name, saving a user that never signed up) and handed to completions for everything the service
// refuses or cannot answer. The game's guarded cloud blocks catch exactly this type.
class CloudError : public std::runtime_error {
public:
    enum Code : int {
        Storage = 1,          // the service's own storage failed
        Network = 100,        // no answer (also the default of injected failures)
        NotFound = 101,       // the record to update does not exist (or cannot be seen)
        BadClass = 103,       // class name not allowed
        BadField = 105,       // field name not allowed, or reserved
        BadValue = 111,       // a value of the wrong kind, a negative skip, ...
        NoAccess = 119,       // the access rights refuse this write
        LoginFailed = 201,    // unknown user name or wrong password (never says which)
        UserNameTaken = 202,
        NotSignedUp = 206,    // a user record that was never signed up cannot be saved
    };

    CloudError(int code, const std::string& message);
    int code() const { return code_; }

private:
    int code_;
};
