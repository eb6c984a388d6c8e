#pragma once
#include <functional>
#include <string>
#include <vector>

// Runs jobs 0..n-1 on `workers` processes of their own (the game's state is class-wide, so one game
// at a time per process) and hands back each job's line in job order, whatever the number of workers.
// A worker gets every workers-th job; `play` runs in the worker with that worker's own folder for its
// save store.
class SimWorkers {
public:
    using Play = std::function<std::string(int job, const std::string& workDir)>;
    // False with `error` set when a worker could not start or did not finish its jobs.
    static bool run(int jobs, int workers, const Play& play, std::vector<std::string>& lines, std::string& error);
};
