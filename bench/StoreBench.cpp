// One save flush: 45 keys written in a frame, then the end-of-frame commit, on a real file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Store.h"

namespace {

// `direct`: the frame log held by someone else, so each frame is its own SQLite transaction on the
// frame thread (WAL, synchronous=NORMAL): what dropping the frame log for SQLite's own log would cost.
void commit45Keys(benchmark::State& state, bool direct) {
    namespace fs = std::filesystem;
    const char* base = std::getenv("MOFU_BENCH_TMP");
    const fs::path dir = fs::path(base ? base : "/tmp") / ("mofu-store-bench-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    int held = -1;
    if (direct) {
        held = ::open((dir / eng::Store::kLogName).c_str(), O_RDWR | O_CREAT, 0600);
        flock(held, LOCK_EX | LOCK_NB);
    }
    eng::Log::toStderr(false);
    eng::Store::open(dir.string());

    // Keys shaped like the game's: per-creature counts and a few texts.
    std::vector<std::string> intKeys, textKeys;
    for (int i = 0; i < 40; ++i) intKeys.push_back("mofu_count_" + std::to_string(i));
    for (int i = 0; i < 5; ++i) textKeys.push_back("text_" + std::to_string(i));
    const std::string name = "もふもふ太郎";
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (std::size_t i = 0; i < intKeys.size(); ++i) eng::Store::setInt(intKeys[i], round + static_cast<int>(i));
        for (const auto& k : textKeys) eng::Store::setString(k, name + std::to_string(round));
        eng::Store::commitFrame();
    }
    state.counters["commits"] = eng::Store::commitCount();
    state.SetItemsProcessed(state.iterations() * 45);
    eng::Store::close();
    if (held >= 0) ::close(held);
    eng::Device::reset();
    fs::remove_all(dir);
}

void BM_StoreCommit45Keys(benchmark::State& state) { commit45Keys(state, false); }
void BM_StoreCommit45KeysStraightToSqlite(benchmark::State& state) { commit45Keys(state, true); }
// Real time is reported next to CPU time: the commit's write() calls land in real time.
BENCHMARK(BM_StoreCommit45Keys)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreCommit45KeysStraightToSqlite)->Unit(benchmark::kMicrosecond);

}  // namespace
