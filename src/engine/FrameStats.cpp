#include "engine/FrameStats.h"

#include <chrono>
#include <ctime>

#include "engine/Engine.h"

namespace eng {

std::FILE* FrameStats::file_ = nullptr;
std::thread::id FrameStats::thread_;
std::array<double, static_cast<int>(FrameStats::Part::Count)> FrameStats::sums_{};
FrameStats::Part FrameStats::current_ = FrameStats::Part::Logic;
double FrameStats::mark_ = 0;
double FrameStats::wallStart_ = 0;
double FrameStats::lastEnd_ = 0;
long long FrameStats::frame_ = 0;
bool FrameStats::inFrame_ = false;
bool FrameStats::loaded_ = false;

namespace {

double wallMicros() {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// When the frame ended on the system clock, to line a run up with what happened outside it (the
// moment the process was started, say).
double unixMillis() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

}  // namespace

double FrameStats::cpuMicros() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

bool FrameStats::open(const std::string& path) {
    close();
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        std::perror(("frame stats: cannot write " + path).c_str());
        return false;
    }
    thread_ = std::this_thread::get_id();
    frame_ = 0;
    lastEnd_ = 0;
    // cpu_us: the game's own (present excluded); wall_us: this frame's work; gap_us: since the last
    // frame ended, what a player sees as the frame's length; shown: it reached the screen; loaded: it
    // built a new scene; settle_us: a headless run waiting for its workers (not the game's own either);
    // wake_us: waking the workers given jobs during the frame (in cpu_us, last so the columns stay put).
    std::fputs(
        "frame,logic_us,draw_us,paint_us,sound_us,commit_us,present_us,cpu_us,wall_us,gap_us,shown,loaded,scene,unix_ms,"
        "settle_us,wake_us\n",
        file_);
    return true;
}

void FrameStats::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    inFrame_ = false;
}

void FrameStats::charge() {
    double now = cpuMicros();
    sums_[static_cast<int>(current_)] += now - mark_;
    mark_ = now;
}

void FrameStats::sceneLoaded() { loaded_ = inFrame_; }

void FrameStats::beginFrame() {
    if (!file_ || std::this_thread::get_id() != thread_) return;
    sums_.fill(0);
    loaded_ = false;
    current_ = Part::Logic;
    inFrame_ = true;
    wallStart_ = wallMicros();
    mark_ = cpuMicros();
}

void FrameStats::endFrame(bool shown) {
    if (!file_ || !inFrame_) return;
    charge();
    inFrame_ = false;
    double cpu = 0;
    for (int i = 0; i < static_cast<int>(Part::Present); ++i) cpu += sums_[i];
    double end = wallMicros();
    auto part = [](Part p) { return sums_[static_cast<int>(p)]; };
    std::fprintf(file_, "%lld,%.1f,%.1f,%.1f,%.1f,%.1f,%.1f,%.1f,%.1f,%.1f,%d,%d,%s,%.1f,%.1f,%.1f\n", ++frame_,
                 part(Part::Logic), part(Part::Draw), part(Part::Paint), part(Part::Sound), part(Part::Commit),
                 part(Part::Present), cpu, end - wallStart_, lastEnd_ > 0 ? end - lastEnd_ : 0.0, shown ? 1 : 0,
                 loaded_ ? 1 : 0, Engine::sceneName().c_str(), unixMillis(), part(Part::Settle), part(Part::Wake));
    loaded_ = false;
    lastEnd_ = end;
}

FrameStats::Scope::Scope(Part p) {
    if (!file_ || !inFrame_ || std::this_thread::get_id() != thread_) return;
    on_ = true;
    charge();
    outer_ = current_;
    current_ = p;
}

FrameStats::Scope::~Scope() {
    if (!on_ || !inFrame_) return;
    charge();
    current_ = outer_;
}

}  // namespace eng
