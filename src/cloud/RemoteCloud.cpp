/*
 * Sends the game's records, queries and account calls to a Parse-style server as HTTP requests
 * with JSON bodies. Calls start on the frame thread, which reads the signed-in account and
 * translates queries; one worker thread keeps a curl handle, runs the queued jobs in order and
 * reads the answers. What a job returns goes back through the frame queue, where it updates
 * records, sets the current account and calls the caller's callback. The session token is shared
 * by the threads under a mutex. callFunction is the exception: it runs on the calling thread and
 * throws on failure.
 */
#include "cloud/RemoteCloud.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include "cloud/CurlLibrary.h"

#include "cloud/Cloud.h"
#include "cloud/CloudAnswer.h"
#include "cloud/CloudIds.h"
#include "engine/FrameQueue.h"
#include "engine/Log.h"

using nlohmann::json;

namespace {

// The game's field names the service refuses (they start with a digit), and what it stores instead.
struct FieldName {
    const char* game;
    const char* service;
};
// serviceField() and gameField() search this table from opposite sides and take the first match,
// so neither column may hold a name twice.
constexpr FieldName kFieldNames[] = {
    {"01id", "f01id"}, {"02week", "f02week"}, {"03name", "f03name"}, {"11col", "f11col"}, {"12ver", "f12ver"},
};

constexpr const char* kServiceUserClass = "_User";

std::string serviceClass(const std::string& c) { return c == CloudUser::kClassName ? kServiceUserClass : c; }

bool isUserClass(const std::string& gameClassName) { return gameClassName == CloudUser::kClassName; }

// The largest page the game asks for is a few hundred kilobytes; a server sending more is not ours,
// and its answer is cut off (a write failure for curl) before it takes the game's memory.
constexpr std::size_t kMaxAnswerBytes = 8u << 20;

// curl's write callback, run for each piece of the answer as it arrives. Returning less than the
// size offered makes curl give up the transfer, which request() reports as a network error.
size_t collect(char* data, size_t size, size_t n, void* out) {
    auto* answer = static_cast<std::string*>(out);
    // Tested before the append, so the text stays within the limit: with 8,388,000 bytes held, a
    // piece of 1,000 would pass 8,388,608 and is refused whole.
    if (answer->size() + size * n > kMaxAnswerBytes) return 0;
    answer->append(data, size * n);
    return size * n;
}

// The host part of a URL ("http://user@[::1]:80/x" -> "::1"), in lower case.
std::string hostOf(const std::string& url) {
    // Without a scheme the host is looked for from the start: "host:80/x" gives "host".
    std::size_t at = url.find("://");
    at = at == std::string::npos ? 0 : at + 3;
    std::string authority = url.substr(at, url.find_first_of("/?#", at) - at);
    if (const auto user = authority.rfind('@'); user != std::string::npos) authority.erase(0, user + 1);
    std::string host;
    // An IPv6 address has colons of its own, so it ends at the bracket and not at the first colon.
    // In "[::1]:80" the ']' stands at 4, and substr(1, 3) leaves "::1".
    if (!authority.empty() && authority[0] == '[')
        host = authority.substr(1, authority.find(']') - 1);
    else
        host = authority.substr(0, authority.find(':'));
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return host;
}

// Expects the lower-case host from hostOf(). It decides where plain http needs no permission, so a
// name that merely begins like a loopback address must fail: "127.0.0.1.example.org" stops at the
// 'e'.
bool loopbackHost(const std::string& host) {
    if (host == "localhost" || host == "::1") return true;
    // 127.0.0.0/8, written as four decimal parts.
    if (!host.starts_with("127.")) return false;
    int parts = 2;  // "127" and the one after its dot
    for (std::size_t i = 4; i < host.size(); ++i) {
        if (host[i] == '.')
            ++parts;
        else if (!std::isdigit(static_cast<unsigned char>(host[i])))
            return false;
    }
    return parts == 4 && host.back() != '.';
}

using Context = CloudAnswer::Context;

// Reads an answer with `read`; anything it throws all the same is the call's error, not the game's end.
template <class F>
void decode(std::optional<CloudError>& error, F&& read) {
    // A request that failed has nothing to read: its first error is kept and `read` is not called.
    if (error) return;
    try {
        error = read();
    } catch (const std::exception& e) {
        error = CloudError(CloudError::Network, std::string("the server's answer cannot be read: ") + e.what());
    }
}

}  // namespace
// -----------------------------------------------------------------------------------------------

struct RemoteCloud::Impl {
    // Set in the constructor before the thread starts and not changed after, so it is read without
    // the lock.
    Options opts;
    // Guards `jobs`, `stop` and `token`.
    std::mutex mutex;
    std::condition_variable wake;
    // First in, first out with a single worker: a save asked before a query is sent before it.
    std::deque<std::function<void(CURL*)>> jobs;
    // Ends the loop once the queue is empty; jobs already waiting are still run.
    bool stop = false;
    std::atomic<bool> closing{false};
    // A server that refuses our application id or client key refuses every request: said once.
    std::atomic<bool> refusedKeysSaid{false};
    std::chrono::steady_clock::time_point closeBy;  // set before `closing`
    std::string token;  // the session of the signed-in account; under `mutex`
    CloudUserPtr current;  // frame thread only
    std::thread thread;

    // When `error` is set the call has failed, and callers must not use `body` even if part of it
    // was parsed.
    struct Reply {
        std::optional<CloudError> error;
        json body;
    };

    // Why requests are not sent at all ("" when they are).
    std::string refused;

    // Makes, uses and frees the worker's curl handle on this one thread, because a handle must not
    // be used by two threads at once. Keeping it between jobs lets requests reuse an open
    // connection.
    void loop() {
        CURL* easy = nullptr;
        const CurlLibrary* curl = nullptr;
        for (;;) {
            std::function<void(CURL*)> job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [&] { return stop || !jobs.empty(); });
                // The wait ends without a job only after `stop`, so the queue has been worked off
                // by now and each beginWork() in submit() has met its endWork().
                if (jobs.empty()) break;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            // The library comes with the first request, on this thread.
            if (!curl && (curl = CurlLibrary::get())) easy = curl->easy_init();
            // Run with the lock released: a job may wait long on the network, and the frame thread
            // needs the mutex to queue more. Without the library the handle is null, which
            // request() and escape() check for.
            job(easy);
        }
        if (easy) curl->easy_cleanup(easy);
    }

    // curl calls this during a transfer, and a result other than 0 aborts it. `closing` is tested
    // first because `closeBy` holds no deadline until then.
    static int pastCloseDeadline(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        auto* impl = static_cast<Impl*>(self);
        return impl->closing.load() && std::chrono::steady_clock::now() >= impl->closeBy ? 1 : 0;
    }

    // Runs `work` on the client's thread; what it returns runs on the frame thread.
    void submit(std::function<std::function<void()>(CURL*)> work) {
        // Read at the time of the call, on the calling thread, so a later change does not affect
        // requests already queued.
        const int late = Cloud::late_frames;
        // Counted before the job is queued; otherwise the worker could reach endWork() first.
        eng::FrameQueue::beginWork();
        {
            std::lock_guard<std::mutex> lock(mutex);
            jobs.push_back([work = std::move(work), late](CURL* easy) {
                std::function<void()> reply;
                // An exception leaving the thread's function would end the program. It becomes an
                // empty reply instead, and endWork() is still reached.
                try {
                    reply = work(easy);
                } catch (...) {
                    reply = [] {};
                }
                // The reply is handed over before the work counts as ended, so the count does not
                // drop while a reply is still to come.
                deliverAfter(late, std::move(reply));
                eng::FrameQueue::endWork();
            });
        }
        eng::FrameQueue::wake(wake);
    }

    // Frees on this thread what the frame thread is done with: a page of records is hundreds of small
    // blocks, no work for a frame. Nothing is answered.
    void dispose(std::vector<CloudRecordPtr> rows) {
        if (rows.empty()) return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stop) return;  // going away: freed here, on the way out
            // The body is empty on purpose: the rows are freed when the worker destroys the job.
            // beginWork() is not called, as no reply is due.
            jobs.push_back([dropped = std::move(rows)](CURL*) {});
        }
        eng::FrameQueue::wake(wake);
    }

    // Returns a copy, as the other thread may replace the token while a request is being put
    // together.
    std::string sessionToken() {
        std::lock_guard<std::mutex> lock(mutex);
        return token;
    }
    // Called on the worker after a sign-up or login and on the frame thread when logging out.
    // Requests read the token when they run, so a job queued behind a login goes out under the new
    // session.
    void setSessionToken(std::string t) {
        eng::Log::secret(t);  // it signs in as the player: never in a message
        std::lock_guard<std::mutex> lock(mutex);
        token = std::move(t);
    }

    // One request. `path` is below the server URL ("/classes/rank00"), `query` already encoded.
    Reply request(CURL* easy, const char* method, const std::string& path, const std::string& query, const json* body,
                  Context ctx, bool withSession = true) {
        Reply out;
        long timeoutMs = opts.timeoutMs;
        // While closing, a request gets at most the rest of the grace time: with 300 ms left, a
        // timeout of 10000 becomes 300. With nothing left, queued requests fail here without
        // touching the network, which keeps the destructor's wait short.
        if (closing.load()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(closeBy - std::chrono::steady_clock::now()).count();
            if (left <= 0) {
                out.error = CloudError(CloudError::Network, "not sent: the game closed first");
                return out;
            }
            timeoutMs = std::min<long>(timeoutMs, static_cast<long>(left));
        }
        if (!refused.empty()) {
            out.error = CloudError(CloudError::Network, refused);
            return out;
        }
        const CurlLibrary* curl = CurlLibrary::get();
        if (!curl || !easy) {
            out.error = CloudError(CloudError::Network, std::string("no answer from the server: ") +
                                                            (curl ? "cannot start a request" : CurlLibrary::why()));
            return out;
        }
        // Clears the previous request's options, such as its method and body; curl keeps the open
        // connections.
        curl->easy_reset(easy);
        std::string url = opts.url + path + (query.empty() ? "" : "?" + query);
        std::string answer, payload;
        struct curl_slist* headers = nullptr;
        // slist_append() copies the text and returns the head of the list, which has to be stored
        // back.
        auto header = [&](const std::string& h) { headers = curl->slist_append(headers, h.c_str()); };
        header("X-Parse-Application-Id: " + opts.appId);
        if (!opts.clientKey.empty()) header("X-Parse-Client-Key: " + opts.clientKey);
        if (!opts.masterKey.empty()) header("X-Parse-Master-Key: " + opts.masterKey);
        // Sign-up and login pass false, so a former account's token does not travel with them.
        if (withSession) {
            std::string t = sessionToken();
            if (!t.empty()) header("X-Parse-Session-Token: " + t);
        }
        header("Content-Type: application/json");
        // An empty value removes the header. curl could otherwise send "Expect: 100-continue" with
        // a larger body and wait for the server's go-ahead.
        header("Expect:");
        curl->easy_setopt(easy, CURLOPT_URL, url.c_str());
        // Names the method outright, since setting POSTFIELDS alone would send a POST and updates
        // need a PUT with a body.
        curl->easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method);
        if (body) {
            payload = body->dump();
            // curl keeps this pointer and does not copy the text, so `payload` is declared outside
            // the block and lives until easy_perform() is done.
            curl->easy_setopt(easy, CURLOPT_POSTFIELDS, payload.c_str());
            curl->easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(payload.size()));
        } else if (std::string(method) == "GET") {
            curl->easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        }
        curl->easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
        curl->easy_setopt(easy, CURLOPT_WRITEDATA, &answer);
        curl->easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
        // A request already on its way when the game closes stops at the close deadline too.
        curl->easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl->easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, pastCloseDeadline);
        curl->easy_setopt(easy, CURLOPT_XFERINFODATA, this);
        // Keeps curl from using signals for its timeouts, which does not go with several threads.
        curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // The constructor's rule given to curl as well, which then turns down any other scheme.
        curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR,
                          opts.allowPlainHttp || loopbackHost(hostOf(opts.url)) ? "http,https" : "https");
        CURLcode rc = curl->easy_perform(easy);
        long status = 0;
        curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        // curl reads the list during the transfer, so it is freed after it, and before the error
        // return below.
        curl->slist_free_all(headers);
        if (rc != CURLE_OK) {
            out.error = CloudError(CloudError::Network,
                                   std::string("no answer from the server: ") + curl->easy_strerror(rc));
            return out;
        }
        // Answers with an HTTP error status come here too: `rc` tells only whether the exchange
        // itself worked.
        decode(out.error, [&] { return CloudAnswer::parse(answer, status, ctx, out.body); });
        const auto said = out.body.find("error");
        // A 403 saying "unauthorized" with no "code" is taken to be about the keys, not the
        // account's rights, and replaces whatever error parse() gave.
        if (status == 403 && said != out.body.end() && said->is_string() && *said == "unauthorized" &&
            !out.body.contains("code")) {
            out.error = CloudError(CloudError::NoAccess, "the server refused the application id or the client key");
            // exchange() sets the flag and returns its old value in one step, so two threads
            // failing together still log once.
            if (!refusedKeysSaid.exchange(true))
                eng::Log::error("the server refused the application id \"" + opts.appId +
                                "\" or the client key: give the game the MOFU_APP_ID and MOFU_CLIENT_KEY the server "
                                "was started with (or --app-id, --client-key)");
        }
        return out;
    }

    // Encodes one query value, so that an '&' or '=' inside the JSON text does not split the query
    // string. Without curl the result is empty, and the request() that follows fails for the same
    // reason.
    std::string escape(CURL* easy, const std::string& s) {
        const CurlLibrary* curl = CurlLibrary::get();
        if (!curl || !easy) return {};
        char* e = curl->easy_escape(easy, s.c_str(), static_cast<int>(s.size()));
        std::string out = e ? e : "";
        // The text was allocated by curl and must go back through curl's own free, which accepts
        // null.
        curl->free(e);
        return out;
    }
};

// -----------------------------------------------------------------------------------------------

namespace {

// Needs the game's field name, not the one from serviceField(), because the special cases are
// chosen by it.
json valueToService(const std::string& gameField, const CloudValue& v) {
    if (v.isPointer()) {
        const auto& p = v.asPointer();
        return {{"__type", "Pointer"}, {"className", serviceClass(p.className)}, {"objectId", p.objectId}};
    }
    // A value already in key form is kept, so one that is sent again is not turned into a key
    // twice. Saves and queries both pass through here and so agree on the stored form.
    if (gameField == "01id" && v.isString()) {
        const std::string& s = v.asString();
        return CloudIds::isRankKey(s) ? s : CloudIds::rankKey(s);
    }
    // The game holds these times as strings, while the service compares dates, so they are wrapped
    // as its date type.
    if ((gameField == "createDate" || gameField == "updateDate") && v.isString())
        return {{"__type", "Date"}, {"iso", v.asString()}};
    return v.toJson();
}

// The rights in the service's form: "@owner" becomes the signed-in account, refusals are left out.
json aclToService(const CloudAcl& acl, const std::string& ownerId) {
    json in = acl.toJson(), out = json::object();
    for (const auto& [k, v] : in.items()) {
        // With owner id "abc", {"@owner": {"read": true, "write": false}} becomes {"abc": {"read":
        // true}}. With an empty owner id the entry is dropped.
        std::string who = k == CloudAcl::kOwner ? ownerId : k;
        if (who.empty()) continue;
        json rights = json::object();
        if (v.value("read", false)) rights["read"] = true;
        if (v.value("write", false)) rights["write"] = true;
        if (!rights.empty()) out[who] = rights;
    }
    return out;
}

json fieldsToService(const std::string& className, const std::map<std::string, CloudValue>& fields) {
    json out = json::object();
    for (const auto& [k, v] : fields) out[RemoteCloud::serviceField(className, k)] = valueToService(k, v);
    return out;
}

json fieldsToService(const CloudRecord& r) { return fieldsToService(r.className(), r.fields()); }

}  // namespace

// "userName" is renamed in the user class alone. Names without a rule pass unchanged, while
// "11col" becomes "f11col".
std::string RemoteCloud::serviceField(const std::string& className, const std::string& field) {
    if (field == "createDate") return "createdAt";
    if (field == "updateDate") return "updatedAt";
    if (field == "userName" && isUserClass(className)) return "username";
    for (const auto& f : kFieldNames)
        if (field == f.game) return f.service;
    return field;
}

// The way back from serviceField(); a rule changed in one needs the same change in the other.
std::string RemoteCloud::gameField(const std::string& className, const std::string& field) {
    if (field == "createdAt") return "createDate";
    if (field == "updatedAt") return "updateDate";
    if (field == "username" && isUserClass(className)) return "userName";
    for (const auto& f : kFieldNames)
        if (field == f.service) return f.game;
    return field;
}

// An application id or client key set to nothing counts as unset and takes the default. The URL
// has none: left empty, it fails the constructor's scheme check and requests are refused.
RemoteCloud::Options RemoteCloud::fromEnvironment() {
    Options o;
    auto env = [](const char* n) -> std::string {
        const char* v = std::getenv(n);
        return v ? v : "";
    };
    o.url = env("MOFU_SERVER_URL");
    o.appId = env("MOFU_APP_ID").empty() ? kDefaultAppId : env("MOFU_APP_ID");
    o.clientKey = env("MOFU_CLIENT_KEY").empty() ? kDefaultClientKey : env("MOFU_CLIENT_KEY");
    return o;
}

// An unusable address does not throw here; the reason is kept and becomes the error of each
// request. Trailing slashes are cut because the request paths begin with one.
RemoteCloud::RemoteCloud(Options options) : impl_(std::make_shared<Impl>()) {
    while (!options.url.empty() && options.url.back() == '/') options.url.pop_back();
    impl_->opts = std::move(options);
    eng::Log::secret(impl_->opts.masterKey);
    // Plain http lets anyone on the way read the account's session and answer in the server's place:
    // only to this machine, unless asked for.
    std::string scheme = impl_->opts.url.substr(0, impl_->opts.url.find("://"));
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "https" && !(scheme == "http" && (impl_->opts.allowPlainHttp || loopbackHost(hostOf(impl_->opts.url)))))
        impl_->refused =
            "not sent: the server's address must be https (plain http only to this machine, or with "
            "--allow-http): " +
            impl_->opts.url;
    // Started last, since the worker reads `opts` and `refused` without a lock. The raw pointer
    // owns nothing; the destructor's join keeps Impl alive longer than the thread.
    impl_->thread = std::thread([impl = impl_.get()] { impl->loop(); });
}

// Blocks until the worker has finished. Queued jobs still run, so a last save has up to
// closeGraceMs to get out; after that a running transfer is aborted and the rest fail unsent.
RemoteCloud::~RemoteCloud() {
    eng::FrameQueue::forgetWake(impl_->wake);
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        // Changed under the mutex, or the worker could test its condition just before the change
        // and sleep through the notification.
        impl_->stop = true;
    }
    impl_->closeBy = std::chrono::steady_clock::now() + std::chrono::milliseconds(impl_->opts.closeGraceMs);
    impl_->closing.store(true);
    impl_->wake.notify_one();
    if (impl_->thread.joinable()) impl_->thread.join();
}

// A missing name or password throws at once, while a failed request reaches `done`. Success also
// signs the new account in.
void RemoteCloud::signUp(const CloudUserPtr& user, Done done) {
    if (!user || user->userName().empty() || user->password().empty())
        throw CloudError(CloudError::BadValue, "a sign-up needs a user name and a password");
    if (auto e = injectedFailure()) {
        deliver([done, e] {
            if (done) done(e);
        });
        return;
    }
    json body = fieldsToService(*user);
    body["username"] = user->userName();
    body["password"] = user->password();
    // The account has no id yet, so an "@owner" entry cannot be written and is left out.
    if (user->acl()) body["ACL"] = aclToService(*user->acl(), "");
    auto impl = impl_;
    impl_->submit([impl, user, done, body = std::move(body)](CURL* easy) -> std::function<void()> {
        auto reply = impl->request(easy, "POST", "/users", "", &body, Context::Plain, false);
        CloudAnswer::Saved saved;
        decode(reply.error, [&] { return CloudAnswer::signedUp(reply.body, saved); });
        // Set on the worker, so requests queued behind this one already use the session; `current`
        // follows on the frame thread with the reply.
        if (!reply.error) impl->setSessionToken(saved.sessionToken);
        return [impl, user, done, err = reply.error, saved] {
            if (!err) {
                // For a new record the creation time serves as the update time too.
                user->applySaved(saved.objectId, saved.createdAt, saved.createdAt);
                impl->current = user;
            }
            if (done) done(err);
        };
    });
}

// A failed login leaves the former account and its session as they were.
void RemoteCloud::logIn(const std::string& userName, const std::string& password, Done done) {
    if (auto e = injectedFailure()) {
        deliver([done, e] {
            if (done) done(e);
        });
        return;
    }
    json body = {{"username", userName}, {"password", password}};
    auto impl = impl_;
    impl_->submit([impl, done, body = std::move(body)](CURL* easy) -> std::function<void()> {
        auto reply = impl->request(easy, "POST", "/login", "", &body, Context::LogIn, false);
        CloudUserPtr user;
        std::string token;
        decode(reply.error, [&] { return CloudAnswer::loggedIn(reply.body, user, token); });
        // A user read before an error turned up is dropped, so the reply can take `user` alone as
        // the sign of success.
        if (reply.error)
            user.reset();
        else
            impl->setSessionToken(token);
        return [impl, done, err = reply.error, user] {
            if (user) impl->current = user;
            if (done) done(err);
        };
    });
}

CloudUserPtr RemoteCloud::currentUser() const { return impl_->current; }

// Works at once and sends nothing to the server. Queued requests that have not started will go
// without a session.
void RemoteCloud::logOut() {
    impl_->current.reset();
    impl_->setSessionToken("");
}

// The object id picks the form: without one a POST creates the record, with one a PUT changes it,
// at "/classes/rank00/abc" or "/users/abc".
void RemoteCloud::save(const CloudRecordPtr& record, Done done) {
    const bool user = isUserClass(record->className());
    if (user && record->objectId().empty())
        throw CloudError(CloudError::NotSignedUp, "a user record comes into the service only by signing up");
    if (auto e = injectedFailure()) {
        deliver([done, e] {
            if (done) done(e);
        });
        return;
    }
    // Read here because `current` belongs to the frame thread. It stands for "@owner" in the
    // record's rights, except for a user record, which is its own owner.
    const std::string ownerId = impl_->current ? impl_->current->objectId() : "";
    const std::string id = record->objectId(), created = record->createDate();
    std::string path = user ? "/users" : "/classes/" + serviceClass(record->className());
    if (!id.empty()) path += "/" + id;
    auto impl = impl_;
    // The request body is made on the worker (a ranking's owner goes as a digest): the frame only
    // shares the fields with it.
    impl_->submit([impl, record, done, fields = record->sharedFields(), cls = record->className(), acl = record->acl(),
                   aclOwner = user ? id : ownerId, path, id, created](CURL* easy) -> std::function<void()> {
        json body = fieldsToService(cls, *fields);
        if (acl) body["ACL"] = aclToService(*acl, aclOwner);
        auto reply = impl->request(easy, id.empty() ? "POST" : "PUT", path, "", &body,
                                   id.empty() ? Context::Plain : Context::Update);
        CloudAnswer::Saved saved;
        decode(reply.error, [&] {
            return id.empty() ? CloudAnswer::created(reply.body, saved) : CloudAnswer::updated(reply.body, saved);
        });
        // The record is changed in the reply, on the frame thread. For an update, the id and
        // creation time are those taken at the call, and the answer supplies the update time.
        return [record, done, err = reply.error, saved, id, created] {
            if (!err) {
                if (id.empty())
                    record->applySaved(saved.objectId, saved.createdAt, saved.createdAt);
                else
                    record->applySaved(id, created, saved.updatedAt);
            }
            if (done) done(err);
        };
    });
}

namespace {

// The query's parameters in the service's form, or the error it must answer with.
struct ServiceQuery {
    json where = json::object();
    std::string order, include;
    // When set, the query is not sent and this goes to the caller.
    std::optional<CloudError> refused;
};

// Called on the frame thread, since `me` is the current account. Conditions on one field share one
// object: "11col" above 3 and not 7 gives {"f11col": {"$gt": 3, "$ne": 7}}.
ServiceQuery toService(const CloudQuery& q, const CloudUserPtr& me) {
    ServiceQuery out;
    const std::string& cls = q.className();
    const bool users = isUserClass(cls);
    for (const auto& c : q.conditions()) {
        std::string field = RemoteCloud::serviceField(cls, c.field);
        json value = valueToService(c.field, c.value);
        if (users && c.field == "userName") {
            // User names are device ids and never leave their account: only the own one can be
            // asked about, and it is asked by the record's id.
            if (!me || !c.value.isString() || c.value.asString() != me->userName() ||
                (c.op != CloudQuery::Op::Equal && c.op != CloudQuery::Op::NotEqual)) {
                out.refused = CloudError(CloudError::NoAccess, "user names are private to their accounts");
                return out;
            }
            // Equal to one's own name ends up as {"objectId": id} and NotEqual as {"objectId":
            // {"$ne": id}}.
            field = "objectId";
            value = me->objectId();
        }
        const char* op = nullptr;
        switch (c.op) {
        case CloudQuery::Op::Equal: op = "$eq"; break;
        case CloudQuery::Op::NotEqual: op = "$ne"; break;
        case CloudQuery::Op::Greater: op = "$gt"; break;
        case CloudQuery::Op::GreaterOrEqual: op = "$gte"; break;
        }
        if (!out.where.contains(field)) out.where[field] = json::object();
        out.where[field][op] = value;
    }
    // Lone equalities in their plain form, which every version of the service reads.
    for (auto& [k, v] : out.where.items())
        if (v.size() == 1 && v.contains("$eq") && !v["$eq"].is_object()) v = json(v["$eq"]);
    bool created = false;
    for (const auto& o : q.orders()) {
        std::string f = RemoteCloud::serviceField(cls, o.field);
        if (f == "createdAt") created = true;
        // Sorting by "11col" descending gives "-f11col", and with the key added below
        // "-f11col,createdAt".
        out.order += (out.order.empty() ? "" : ",") + std::string(o.descending ? "-" : "") + f;
    }
    // Records equal on every key come in the order they were created.
    if (!created) out.order += (out.order.empty() ? "" : ",") + std::string("createdAt");
    for (const auto& i : q.includes())
        out.include += (out.include.empty() ? "" : ",") + RemoteCloud::serviceField(cls, i);
    return out;
}

}  // namespace

void RemoteCloud::find(const CloudQuery& query, FindDone done) {
    if (auto e = injectedFailure()) {
        deliver([done, e] {
            if (done) done(e, {});
        });
        return;
    }
    // Translated before queueing, so the query is bound to the account signed in at the time of
    // the call.
    ServiceQuery sq = toService(query, impl_->current);
    if (sq.refused) {
        deliver([done, e = *sq.refused] {
            if (done) done(e, {});
        });
        return;
    }
    const std::string cls = query.className();
    const int skip = query.skipCount(), limit = query.limitCount();
    auto impl = impl_;
    impl_->submit([impl, done, sq, cls, skip, limit](CURL* easy) -> std::function<void()> {
        // Put together on the worker because escaping needs its curl handle.
        std::string qs = "where=" + impl->escape(easy, sq.where.dump()) + "&order=" + impl->escape(easy, sq.order) +
                         "&limit=" + std::to_string(limit);
        if (skip > 0) qs += "&skip=" + std::to_string(skip);
        if (!sq.include.empty()) qs += "&include=" + impl->escape(easy, sq.include);
        auto reply = impl->request(easy, "GET", "/classes/" + serviceClass(cls), qs, nullptr, Context::Plain);
        std::vector<CloudRecordPtr> rows;
        decode(reply.error, [&] { return CloudAnswer::found(reply.body, cls, rows); });
        // An answer that fails partway through reading yields no rows instead of some.
        if (reply.error) rows.clear();
        // The answer's text stays here; the rows go back once the caller has had them.
        return [done, err = std::move(reply.error), rows = std::move(rows), self = std::weak_ptr<Impl>(impl)]() mutable {
            if (done) done(err, err ? std::vector<CloudRecordPtr>{} : rows);
            // After `done`, so the caller has seen the rows first. The reference is weak because
            // the reply may run when the client is gone; the rows are then freed with the reply.
            if (auto i = self.lock()) i->dispose(std::move(rows));
        };
    });
}

void RemoteCloud::count(const CloudQuery& query, CountDone done) {
    if (auto e = injectedFailure()) {
        deliver([done, e] {
            if (done) done(e, 0);
        });
        return;
    }
    ServiceQuery sq = toService(query, impl_->current);
    if (sq.refused) {
        deliver([done, e = *sq.refused] {
            if (done) done(e, 0);
        });
        return;
    }
    // Without a condition the service answers an estimate; any condition makes it count.
    if (sq.where.empty()) sq.where["objectId"] = json{{"$exists", true}};
    const std::string cls = query.className();
    auto impl = impl_;
    impl_->submit([impl, done, sq, cls](CURL* easy) -> std::function<void()> {
        // limit=0 asks for no records, so the answer carries just the number.
        std::string qs = "where=" + impl->escape(easy, sq.where.dump()) + "&count=1&limit=0";
        auto reply = impl->request(easy, "GET", "/classes/" + serviceClass(cls), qs, nullptr, Context::Plain);
        long long n = 0;
        decode(reply.error, [&] { return CloudAnswer::counted(reply.body, n); });
        return [done, err = reply.error, n] {
            if (done) done(err, err ? 0 : n);
        };
    });
}

// Waits for the answer on the calling thread and reports failure by throwing. It does not go
// through the queue, so it can overtake requests waiting there.
nlohmann::json RemoteCloud::callFunction(const std::string& name, const nlohmann::json& params) {
    const CurlLibrary* curl = CurlLibrary::get();
    // A handle of its own, as the worker may be using the other one. If it is null, request()
    // returns the error thrown below.
    CURL* easy = curl ? curl->easy_init() : nullptr;
    auto reply = impl_->request(easy, "POST", "/functions/" + name, "", &params, Context::Plain);
    if (easy) curl->easy_cleanup(easy);
    if (reply.error) throw *reply.error;
    // An answer without "result" gives a JSON null.
    return reply.body.value("result", json());
}
