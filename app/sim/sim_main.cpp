/*
 * Hands the command line, without the program's name, to SimTool.
 */
#include <iostream>

#include "SimTool.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return SimTool::run(args, std::cout, std::cerr);
}
