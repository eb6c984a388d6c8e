/*
 * Cuts and cleans each message, masks registered secrets, keeps the line in a bounded list and
 * prints it if printing is on. The functions here share one State behind one mutex. Masking
 * happens while a message is written, so a secret has to be registered before the first message
 * that could hold it; lines already kept are not gone over again.
 */
#include "engine/Log.h"

#include <cstdio>

#include "engine/Process.h"
#include "engine/Utf8.h"

namespace eng {

namespace {

struct State {
    std::mutex lock;
    std::vector<std::string> lines;
    std::vector<std::string> secrets;
    std::string program;
    bool toStderr = true;
};

// Built on first use, so another file's static initialiser can log before this file's own statics
// are set up.
State& state() {
    static State s;
    return s;
}

const char* levelName(Log::Level level) {
    switch (level) {
    case Log::Level::Warning: return "warning: ";
    case Log::Level::Error: return "error: ";
    case Log::Level::Info: break;
    }
    return "";
}

// A secret shorter than this would mask ordinary words.
constexpr std::size_t kShortestSecret = 8;

}  // namespace

void Log::write(Level level, std::string_view message) {
    std::string line = Utf8::valid(message.substr(0, kMaxMessage));
    for (char& ch : line)
        if (ch == '\n' || ch == '\r') ch = ' ';
    State& s = state();
    std::lock_guard guard(s.lock);
    // The search resumes after the inserted "***", so the loop moves forward even if a secret is
    // itself made of asterisks.
    for (const std::string& secret : s.secrets)
        for (std::size_t at = line.find(secret); at != std::string::npos; at = line.find(secret, at + 3))
            line.replace(at, secret.size(), "***");
    // At 256 lines the oldest 128 go together, so the remaining ones are shifted once per 128
    // messages, not for each new one.
    if (s.lines.size() >= kMaxLines) s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxLines / 2);
    s.lines.push_back(line);
    if (!s.toStderr) return;
    const std::string head = s.program.empty() ? std::string() : s.program + ": ";
    std::fprintf(stderr, "%s%s%s\n", head.c_str(), levelName(level), line.c_str());
}

void Log::secret(std::string_view value) {
    if (value.size() < kShortestSecret) return;
    State& s = state();
    std::lock_guard guard(s.lock);
    for (const std::string& known : s.secrets)
        if (known == value) return;
    s.secrets.emplace_back(value);
}

void Log::setProgram(std::string name) {
    State& s = state();
    std::lock_guard guard(s.lock);
    s.program = std::move(name);
}

std::vector<std::string> Log::lines() {
    State& s = state();
    std::lock_guard guard(s.lock);
    return s.lines;
}

void Log::clear() {
    State& s = state();
    std::lock_guard guard(s.lock);
    s.lines.clear();
}

void Log::toStderr(bool on) {
    State& s = state();
    std::lock_guard guard(s.lock);
    s.toStderr = on;
}

bool Log::toStderr() {
    State& s = state();
    std::lock_guard guard(s.lock);
    return s.toStderr;
}

void Log::reset() {
    State& s = state();
    std::lock_guard guard(s.lock);
    s.lines.clear();
    s.toStderr = true;
}

// A fresh process starts with an empty log, printing.
static const bool log_fresh = Process::onFresh(Process::Stage::Restore, [] { Log::reset(); });

}  // namespace eng
