/*
 * Passes the arguments, without the program name, to AdminTool.
 */
#include <iostream>

#include "AdminTool.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return AdminTool::run(args, std::cout, std::cerr);
}
