#pragma once
#include <ostream>
#include <string>
#include <vector>

// mofu-sim, the balance simulator: plays collect games per creature and versus battles per pairing of
// team points with the game's own board, on worker processes, and writes the games' rows, their
// summary and a report page with plots. run() parses the arguments, does the work and returns the
// exit status (2 for bad arguments); the summary goes to `out`, messages to `err`.
class SimTool {
public:
    static int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    // The report page of the runs in `dir` (and, beside them, those in `compare` unless empty): runs
    // the plotting script. False with `error` set when it could not.
    static bool report(const std::string& dir, const std::string& compare, std::string& error);
};
