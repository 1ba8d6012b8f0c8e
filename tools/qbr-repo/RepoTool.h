#pragma once
// qbr-repo: administers a local repository file.
#include <iosfwd>
#include <string>
#include <vector>

// Runs one command line (without the program name). Answers the exit code: 0 done, 1 failed or
// problems found, 2 bad usage.
int RunRepoTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
