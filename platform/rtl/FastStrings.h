#pragma once
// Fast replace-all.
#include <string>

// source with every occurrence of find replaced by replace; letter case ignored unless
// caseSensitive. The replaced text is not searched again; an empty find changes nothing.
std::string FastReplace(const std::string& source, const std::string& find, const std::string& replace,
                        bool caseSensitive = false);
