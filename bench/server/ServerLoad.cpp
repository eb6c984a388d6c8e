// Load on a real server: many clients at once asking what the game asks most, the weekly ranking's
// count of higher scores, its three rows (skipping to the player's place), and the opponent search.
// Prints p50 and p99 of each. Usage:
//   mofu_server_load URL APP_ID CLIENT_KEY WEEK [--clients 50] [--requests 300] [--players 100000]
//                    [--interval-ms 0]
// WEEK is the seeded week; --players the number of seeded records (the spread of ranks to skip to).
// With --interval-ms 0 every client sends its next request as soon as the last is answered (the
// server's capacity). A game sends at most one a flush tick (101 frames, 1.7 s); --interval-ms N
// has each client start a request every N ms, whatever the answers take, as devices do.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <curl/curl.h>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

size_t discard(char* d, size_t s, size_t n, void* out) {
    static_cast<std::string*>(out)->append(d, s * n);
    return s * n;
}

struct Client {
    CURL* easy = curl_easy_init();
    std::string base, app, key;
    ~Client() { curl_easy_cleanup(easy); }

    std::string escape(const std::string& s) {
        char* e = curl_easy_escape(easy, s.c_str(), static_cast<int>(s.size()));
        std::string out = e;
        curl_free(e);
        return out;
    }
    // Milliseconds of one GET, or -1 when it failed.
    double get(const std::string& pathAndQuery) {
        std::string body;
        struct curl_slist* h = nullptr;
        h = curl_slist_append(h, ("X-Parse-Application-Id: " + app).c_str());
        h = curl_slist_append(h, ("X-Parse-Client-Key: " + key).c_str());
        curl_easy_setopt(easy, CURLOPT_URL, (base + pathAndQuery).c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, h);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT, 60L);
        auto t0 = std::chrono::steady_clock::now();
        CURLcode rc = curl_easy_perform(easy);
        auto t1 = std::chrono::steady_clock::now();
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl_slist_free_all(h);
        if (rc != CURLE_OK || status != 200) return -1;
        return std::chrono::duration<double, std::milli>(t1 - t0).count();
    }
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s URL APP_ID CLIENT_KEY WEEK [--clients N] [--requests N] [--players N]\n",
                     argv[0]);
        return 2;
    }
    std::string url = argv[1], app = argv[2], key = argv[3], week = argv[4];
    int clients = 50, requests = 300, players = 100000, intervalMs = 0;
    for (int i = 5; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--clients"))
            clients = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--requests"))
            requests = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--players"))
            players = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--interval-ms"))
            intervalMs = std::atoi(argv[i + 1]);
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const char* kinds[] = {"rank count", "ranking rows", "opponent search"};
    std::vector<std::vector<double>> times(3);
    std::mutex m;
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    auto wall0 = std::chrono::steady_clock::now();
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            Client cl;
            cl.base = url;
            cl.app = app;
            cl.key = key;
            std::mt19937 rng(static_cast<unsigned>(c) * 7919u + 1);
            std::uniform_int_distribution<int> points(0, 5000), place(1, players), games(0, 40), ms(0, 999);
            std::vector<std::vector<double>> mine(3);
            // Paced clients start spread over one interval, as devices do not tick together.
            auto next = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(intervalMs > 0 ? static_cast<long>(c) * intervalMs / clients : 0);
            for (int i = 0; i < requests; ++i) {
                if (intervalMs > 0) {
                    std::this_thread::sleep_until(next);
                    next += std::chrono::milliseconds(intervalMs);
                }
                int kind = i % 3;
                std::string q;
                if (kind == 0) {
                    // The player's rank: records of the week with more points (the game's count).
                    json where = {{"f02week", week}, {"f11col", {{"$gt", points(rng)}}}};
                    q = "/classes/rank00?count=1&limit=0&where=" + cl.escape(where.dump());
                } else if (kind == 1) {
                    // Three rows from one place above the player, in the ranking order.
                    json where = {{"f02week", week}};
                    q = "/classes/rank00?where=" + cl.escape(where.dump()) +
                        "&order=" + cl.escape("-f11col,createdAt") +
                        "&limit=3&skip=" + std::to_string(std::max(0, place(rng) - 2));
                } else {
                    // Opponents: newest saved first, another name, a team, enough collect games.
                    json where = {{"sta01_name", {{"$ne", "ぷれいやー"}}},
                                  {"sta8_1", {{"$gte", 1}}},
                                  {"sta02_col", {{"$gte", games(rng) / 5}}}};
                    q = "/classes/_User?where=" + cl.escape(where.dump()) +
                        "&order=" + cl.escape("-updatedAt,createdAt") + "&limit=4&skip=" + std::to_string(ms(rng) % 4);
                }
                double t = cl.get(q);
                if (t < 0)
                    ++failed;
                else
                    mine[kind].push_back(t);
            }
            std::lock_guard<std::mutex> lock(m);
            for (int k = 0; k < 3; ++k) times[k].insert(times[k].end(), mine[k].begin(), mine[k].end());
        });
    }
    for (auto& t : threads) t.join();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    std::printf("%d clients, %d requests each%s, %d failed, %.1f s, %.0f requests/s\n", clients, requests,
                intervalMs > 0 ? (", one every " + std::to_string(intervalMs) + " ms").c_str() : " back to back",
                failed.load(), wall, clients * requests / wall);
    std::printf("%-16s %8s %8s %8s\n", "query", "n", "p50 ms", "p99 ms");
    for (int k = 0; k < 3; ++k)
        std::printf("%-16s %8zu %8.1f %8.1f\n", kinds[k], times[k].size(), percentile(times[k], 0.5),
                    percentile(times[k], 0.99));
    return failed > 0 ? 1 : 0;
}
