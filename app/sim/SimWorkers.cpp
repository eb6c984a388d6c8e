/*
 * Forks the worker processes and gathers their results through text files in a temporary folder.
 * Each child writes a job's number, a tab and its line to a file of its own; the parent waits for
 * the children, then reads the files and places each line by its job number. Success needs each
 * child to exit with 0 and the number of lines read to equal the number of jobs.
 */
#include "SimWorkers.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

namespace fs = std::filesystem;

bool SimWorkers::run(int jobs, int workers, const Play& play, std::vector<std::string>& lines, std::string& error) {
    lines.assign(static_cast<std::size_t>(std::max(0, jobs)), "");
    if (jobs <= 0) return true;
    // No more workers than jobs, so each has at least one; zero or less becomes 1.
    workers = std::clamp(workers, 1, jobs);
    std::string pattern = (fs::temp_directory_path() / "mofu-sim-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        error = "cannot make a folder for the workers under " + fs::temp_directory_path().string();
        return false;
    }
    const fs::path tmp = pattern;
    std::fflush(nullptr);  // nothing buffered is written twice by the children
    std::vector<pid_t> pids;
    for (int w = 0; w < workers; ++w) {
        const pid_t pid = fork();
        if (pid < 0) {
            error = "cannot start a worker process";
            break;
        }
        if (pid == 0) {
            int status = 0;
            try {
                const fs::path dir = tmp / fmt::format("w{}", w);
                fs::create_directories(dir);
                std::ofstream out(tmp / fmt::format("w{}.txt", w));
                // With 3 workers and 8 jobs, worker 1 plays 1, 4 and 7. The line from play must
                // hold no newline, since the parent reads one result per line.
                for (int job = w; job < jobs; job += workers) out << job << '\t' << play(job, dir.string()) << '\n';
                out.flush();
                status = out ? 0 : 3;
            } catch (const std::exception& e) {
                std::fprintf(stderr, "mofu-sim: worker %d: %s\n", w, e.what());
                status = 4;
            }
            std::fflush(nullptr);
            // _exit skips the exit handlers and static destructors inherited from the parent, and
            // does not flush stdio, hence the fflush before it.
            _exit(status);
        }
        pids.push_back(pid);
    }
    bool ok = error.empty();
    // Children started before a failed fork are waited for too.
    for (std::size_t w = 0; w < pids.size(); ++w) {
        int status = 0;
        if (waitpid(pids[w], &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            if (ok) error = fmt::format("worker {} did not finish its games", w);
            ok = false;
        }
    }
    int got = 0;
    for (std::size_t w = 0; ok && w < pids.size(); ++w) {
        std::ifstream in(tmp / fmt::format("w{}.txt", w));
        std::string line;
        while (std::getline(in, line)) {
            const auto tab = line.find('\t');
            if (tab == std::string::npos) continue;
            const int job = std::atoi(line.substr(0, tab).c_str());
            if (job < 0 || job >= jobs) continue;
            lines[static_cast<std::size_t>(job)] = line.substr(tab + 1);
            ++got;
        }
    }
    if (ok && got != jobs) {
        error = fmt::format("the workers reported {} of {} games", got, jobs);
        ok = false;
    }
    std::error_code ec;
    fs::remove_all(tmp, ec);
    return ok;
}
