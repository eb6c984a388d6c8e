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
std::string FrameStats::waited_;
int FrameStats::waitedMore_ = 0;
std::size_t FrameStats::textureBytes_ = 0;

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
    // wake_us: waking the workers given jobs during the frame (in cpu_us); held: the old picture stayed
    // on screen because this one's art was not ready, and waited: what it was waiting for (new columns
    // go last so the others stay put); tex_kb: what the window's textures hold, in KiB.
    std::fputs(
        "frame,logic_us,draw_us,paint_us,sound_us,commit_us,present_us,cpu_us,wall_us,gap_us,shown,loaded,scene,unix_"
        "ms,"
        "settle_us,wake_us,held,waited,tex_kb\n",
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

void FrameStats::textureBytes(std::size_t bytes) {
    if (file_ && std::this_thread::get_id() == thread_) textureBytes_ = bytes;
}

void FrameStats::waitedFor(const std::string& what) {
    if (!file_ || !inFrame_ || std::this_thread::get_id() != thread_ || what.empty()) return;
    // A few names say what held the frame; a count says how much more there was.
    constexpr int kNames = 4;
    std::string name = what;
    for (char& c : name)
        if (c == ',' || c == ' ' || c == '\n') c = '_';
    std::size_t at = 0;
    int n = 0;
    while (at < waited_.size()) {
        std::size_t end = waited_.find(' ', at);
        if (end == std::string::npos) end = waited_.size();
        if (waited_.compare(at, end - at, name) == 0) return;
        ++n;
        at = end + 1;
    }
    if (n >= kNames) {
        ++waitedMore_;
        return;
    }
    if (!waited_.empty()) waited_ += ' ';
    waited_ += name;
}

void FrameStats::beginFrame() {
    if (!file_ || std::this_thread::get_id() != thread_) return;
    sums_.fill(0);
    loaded_ = false;
    waited_.clear();
    waitedMore_ = 0;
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
    if (waitedMore_ > 0) waited_ += " +" + std::to_string(waitedMore_);
    std::fprintf(file_, "%lld,%.1f,%.1f,%.1f,%.1f,%.1f,%.1f,%.1f,%.1f,%.1f,%d,%d,%s,%.1f,%.1f,%.1f,%d,%s,%zu\n",
                 ++frame_, part(Part::Logic), part(Part::Draw), part(Part::Paint), part(Part::Sound),
                 part(Part::Commit), part(Part::Present), cpu, end - wallStart_, lastEnd_ > 0 ? end - lastEnd_ : 0.0,
                 shown ? 1 : 0, loaded_ ? 1 : 0, Engine::sceneName().c_str(), unixMillis(), part(Part::Settle),
                 part(Part::Wake), shown ? 0 : 1, shown ? "" : waited_.c_str(), textureBytes_ / 1024);
    waited_.clear();
    waitedMore_ = 0;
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
