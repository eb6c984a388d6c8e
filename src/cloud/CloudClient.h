#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cloud/CloudError.h"
#include "cloud/CloudQuery.h"
#include "cloud/CloudRecord.h"
#include "cloud/CloudUser.h"

// What the game asks of the cloud service. Every operation is asynchronous: its completion reaches
// the game only through eng::FrameQueue, on the frame thread at the start of a later frame — never
// inside the call and never on another thread. What the answer changes on the client side (a new
// record's id and times, the signed-in user) is applied just before the completion runs.
//
// Calls that are wrong in themselves throw CloudError at once (see each); everything else, including
// the service refusing, arrives as the completion's error. A completion may be empty.
class CloudClient {
public:
    using Done = std::function<void(const std::optional<CloudError>&)>;
    using FindDone = std::function<void(const std::optional<CloudError>&, const std::vector<CloudRecordPtr>&)>;
    using CountDone = std::function<void(const std::optional<CloudError>&, long long)>;

    virtual ~CloudClient() = default;

    // Creates the account (user name, password, access rights and any fields set) and signs it in.
    // Throws CloudError(BadValue) for an empty user name or password. A taken name: UserNameTaken.
    virtual void signUp(const CloudUserPtr& user, Done done = {}) = 0;
    // Signs in; a wrong password or an unknown name both answer LoginFailed.
    virtual void logIn(const std::string& userName, const std::string& password, Done done = {}) = 0;
    // The record of the signed-in user as the last log-in or sign-up brought it; null when signed out.
    virtual CloudUserPtr currentUser() const = 0;
    virtual void logOut() = 0;

    // Creates the record, or writes its fields over the stored ones (fields it lacks stay as stored).
    // Throws CloudError(NotSignedUp) for a user record that was never signed up. A write the record's
    // access rights refuse: NoAccess.
    virtual void save(const CloudRecordPtr& record, Done done = {}) = 0;

    // Only records the signed-in user may read take part. Count ignores skip and limit.
    virtual void find(const CloudQuery& query, FindDone done) = 0;
    virtual void count(const CloudQuery& query, CountDone done) = 0;

protected:
    // The injected failure for this call, if the fault settings (Cloud) ask for one; takes one of
    // "the next N" each time it answers.
    static std::optional<CloudError> injectedFailure();
    // Posts `reply` to the frame queue, held back for the frames the fault settings ask for.
    static void deliver(std::function<void()> reply);
    // The same with the frames given: a worker's reply uses the setting read when its call was made.
    static void deliverAfter(int frames, std::function<void()> reply);
};
