#pragma once
// SccAddFromScc's choice of the repository files to place in the working folder.
#include <string>
#include <vector>

// Shows the files (relative names), all chosen at first, through the presenter. Answers false
// when cancelled; otherwise chosen holds the indexes of the files to place. Without a person
// to ask (no UI presenter), every file is chosen.
bool ChooseFilesToPlace(const std::string& project, const std::vector<std::string>& files,
                        std::vector<std::size_t>& chosen);
