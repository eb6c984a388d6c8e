/*
 * Reads what the server's start left in one folder and turns it into client options and plain REST
 * requests. The folder's path comes from the environment, and its files are read again on each
 * call, so nothing is cached here. Callers ask missing() first: the other methods read the same
 * files, and an absent one simply gives empty strings. Requests go through rest(): wipe() uses it
 * with the master key, signUp() with no session.
 */
#include "TestServer.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <curl/curl.h>

namespace {
std::string slurp(const std::string& path) {
    std::ifstream in(path);
    if (!in) return {};
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Matches a line only when it starts with "export KEY=", and returns the rest of it as it stands,
// quotes included. The first match wins; a key that is not there gives an empty string.
std::string envValue(const std::string& env, const std::string& key) {
    std::istringstream in(env);
    std::string line;
    const std::string prefix = "export " + key + "=";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    return {};
}

// curl delivers a reply in pieces, so each one is appended. Returning anything but s * n would
// make curl abort the transfer.
size_t collect(char* d, size_t s, size_t n, void* out) {
    static_cast<std::string*>(out)->append(d, s * n);
    return s * n;
}
}  // namespace

std::string TestServer::dir() {
    const char* d = std::getenv("MOFU_TEST_SERVER_DIR");
    return d ? d : "";
}

std::optional<std::string> TestServer::missing() {
    if (dir().empty()) return "MOFU_TEST_SERVER_DIR is not set: run these tests through ctest";
    // An absent file and an empty one read alike, so the tests are skipped here only when the file
    // holds a reason.
    std::string skip = slurp(dir() + "/skip");
    if (!skip.empty()) return "no cloud server for these tests: " + skip;
    if (slurp(dir() + "/env").empty()) return "the test server did not start (see " + dir() + "/parse.log)";
    return std::nullopt;
}

RemoteCloud::Options TestServer::options() {
    std::string env = slurp(dir() + "/env");
    RemoteCloud::Options o;
    o.url = envValue(env, "MOFU_SERVER_URL");
    o.appId = envValue(env, "MOFU_APP_ID");
    o.clientKey = envValue(env, "MOFU_CLIENT_KEY");
    return o;
}

std::string TestServer::masterKey() {
    // The key goes into a header line, so a newline at its end must be cut off first.
    std::string k = slurp(dir() + "/master.key");
    while (!k.empty() && (k.back() == '\n' || k.back() == ' ')) k.pop_back();
    return k;
}

TestServer::Reply TestServer::rest(const std::string& method, const std::string& path, const std::string& session,
                                   const nlohmann::json* body) {
    auto o = options();
    Reply r;
    CURL* c = curl_easy_init();
    std::string url = o.url + path, payload;
    struct curl_slist* h = nullptr;
    h = curl_slist_append(h, ("X-Parse-Application-Id: " + o.appId).c_str());
    h = curl_slist_append(h, ("X-Parse-Client-Key: " + o.clientKey).c_str());
    if (session == "master")
        h = curl_slist_append(h, ("X-Parse-Master-Key: " + masterKey()).c_str());
    else if (!session.empty())
        h = curl_slist_append(h, ("X-Parse-Session-Token: " + session).c_str());
    h = curl_slist_append(h, "Content-Type: application/json");
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
    if (body) {
        payload = body->dump();
        // curl keeps this pointer and does not copy the text, so payload is declared outside the
        // block to live until the transfer is over.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, payload.c_str());
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, h);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &r.text);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 30L);
    curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    curl_slist_free_all(h);
    curl_easy_cleanup(c);
    // With exceptions off, a reply that is not JSON gives a discarded value instead of a throw;
    // text still holds it raw.
    r.body = nlohmann::json::parse(r.text, nullptr, false);
    return r;
}

void TestServer::wipe() {
    for (const char* cls : {"_User", "_Session", "rank00", "vrec", "note", "rank01", "rank99", "vtarget", "vlink"})
        rest("DELETE", std::string("/purge/") + cls, "master");
}

std::string TestServer::monday(int weeks) {
    using namespace std::chrono;
    const sys_days today = floor<days>(system_clock::now());
    // The weekday difference wraps to 0..6, so Sunday goes back six days: 2026/12/27 gives
    // 2026/12/21. The day itself is the UTC one.
    const sys_days m = today - (weekday(today) - Monday) + weeks * days(7);
    const year_month_day ymd(m);
    char b[16];
    std::snprintf(b, sizeof b, "%04d/%02u/%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return b;
}

std::pair<std::string, std::string> TestServer::signUp(const std::string& userName, const std::string& password) {
    nlohmann::json b = {{"username", userName}, {"password", password}};
    auto r = rest("POST", "/users", "", &b);
    // A refused sign-up or an unreadable reply gives two empty strings.
    if (!r.body.is_object() || !r.body.contains("sessionToken")) return {};
    return {r.body["objectId"].get<std::string>(), r.body["sessionToken"].get<std::string>()};
}
