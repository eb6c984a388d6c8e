// The embedded service runs each call on the frame thread, so a call must fit well inside a frame
// (16.7 ms) for a realistic table: a week of ranking records, the opponent search on user records.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "cloud/EmbeddedCloud.h"
#include "engine/FrameQueue.h"

namespace fs = std::filesystem;

namespace {

// Loops until nothing is pending, so callbacks queued by other callbacks run too.
void drain() {
    while (eng::FrameQueue::pending()) eng::FrameQueue::runPending();
}

// One benchmark's own embedded cloud, on a database in a temporary folder. The folder is emptied
// first, so rows left by an interrupted run cannot change the table's size.
struct Service {
    std::string dir;
    std::unique_ptr<EmbeddedCloud> cloud;

    Service(const char* name, int iterations) {
        dir = (fs::temp_directory_path() / ("mofu-cloud-bench-" + std::string(name))).string();
        fs::remove_all(dir);
        fs::create_directories(dir);
        EmbeddedCloud::Options o;
        o.path = dir + "/cloud.db";
        o.hashIterations = iterations;
        o.seed = 1;
        cloud = std::make_unique<EmbeddedCloud>(o);
    }
    ~Service() {
        // The service goes before its folder, so the database is not deleted while still in use.
        cloud.reset();
        fs::remove_all(dir);
    }
    void signUp(const std::string& name) {
        auto u = CloudUser::make();
        u->setUserName(name);
        u->setPassword("mofumofu");
        cloud->signUp(u);
        drain();
    }
    // Odd i get the week 2024/05/06, even i the other, so either week holds half the rows. 37 and
    // 500 share no factor and 500 is even, so the odd rows take just the odd scores 1 to 499: with
    // n = 1000, each of them twice.
    void fillRanking(int n) {
        signUp("bench-owner");
        for (int i = 0; i < n; ++i) {
            auto r = CloudRecord::make("rank00");
            r->set("01id", "dev" + std::to_string(i));
            r->set("02week", i % 2 ? "2024/05/06" : "2024/04/29");
            r->set("03name", "p" + std::to_string(i));
            r->set("11col", (i * 37) % 500);
            r->set("12ver", (i * 11) % 300);
            cloud->save(r);
        }
        drain();
    }
};

void BM_RankingRowsFind(benchmark::State& state) {
    Service s("find", 1000);
    s.fillRanking(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CloudQuery q("rank00");
        // With 1000 rows, 500 match and the scores run 499, 499, 497, 497 and so on; skipping 100
        // leaves 399, 399, 397. Equal scores are common, so createDate decides their order.
        q.equalTo("02week", "2024/05/06").orderByDescending("11col").addAscendingOrder("createDate").skip(100).limit(3);
        std::size_t got = 0;
        // The callback writes to a local by reference, so drain must run before the round ends.
        s.cloud->find(q, [&](const std::optional<CloudError>&, const std::vector<CloudRecordPtr>& rows) {
            got = rows.size();
        });
        drain();
        benchmark::DoNotOptimize(got);
    }
}
BENCHMARK(BM_RankingRowsFind)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_RankCount(benchmark::State& state) {
    Service s("count", 1000);
    s.fillRanking(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CloudQuery q("rank00");
        // With 1000 rows, the odd scores 251 to 499 are 125 values held twice, so the count is
        // 250; with 10000 rows it is 2500.
        q.equalTo("02week", "2024/05/06").greaterThan("11col", 250);
        long long n = 0;
        s.cloud->count(q, [&](const std::optional<CloudError>&, long long c) { n = c; });
        drain();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_RankCount)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_RankingUpload(benchmark::State& state) {
    Service s("save", 1000);
    s.fillRanking(1000);
    auto r = CloudRecord::make("rank00");
    r->set("01id", "me");
    s.cloud->save(r);
    drain();
    int points = 0;
    for (auto _ : state) {
        // The same record is saved each round with a new score, so no save repeats the values
        // before it.
        r->set("11col", ++points);
        s.cloud->save(r);
        drain();
    }
}
BENCHMARK(BM_RankingUpload)->Unit(benchmark::kMillisecond);

// One log-in with the shipped hash strength: the once-per-process cost on the frame thread.
void BM_LogInDefaultHash(benchmark::State& state) {
    Service s("login", EmbeddedCloud::kDefaultHashIterations);
    s.signUp("device-bench");
    for (auto _ : state) {
        bool ok = false;
        // ok starts false each round, so a missing reply counts as a failure just like an error.
        s.cloud->logIn("device-bench", "mofumofu", [&](const std::optional<CloudError>& e) { ok = !e; });
        drain();
        if (!ok) state.SkipWithError("log-in failed");
    }
}
BENCHMARK(BM_LogInDefaultHash)->Unit(benchmark::kMillisecond);

}  // namespace
