#pragma once
#include <ostream>
#include <string>
#include <vector>

// mofu-admin: the operators' command, on the embedded service of a data folder or on a server.
// run() parses the arguments, does the work and returns the exit status; results go to `out`,
// errors (one line each) to `err`.
class AdminTool {
public:
    static int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};
