#include <iostream>

#include "RepoTool.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return RunRepoTool(args, std::cout, std::cerr);
}
