/*
 * Passes the arguments, without the program name, to AdminTool::run() and returns its status.
 */
#include <iostream>

#include "AdminTool.h"
#include "engine/Log.h"

int main(int argc, char** argv) {
    eng::Log::setProgram("mofu-admin");
    std::vector<std::string> args(argv + 1, argv + argc);
    return AdminTool::run(args, std::cout, std::cerr);
}
