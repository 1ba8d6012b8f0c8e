#pragma once
// The environment prefix: the one folder that holds all machine state (registry hives,
// provider repositories by default, the input model). QBR_PREFIX chooses it.
#include <string>

// $QBR_PREFIX when set and not empty, else $XDG_DATA_HOME/quillbridge, else
// $HOME/.local/share/quillbridge. Read on every call, so a test may change it. Created on demand.
std::string EnvironmentPrefix();
