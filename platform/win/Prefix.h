#pragma once
// The environment prefix: the one folder that holds all machine state (registry hives,
// provider repositories by default, the input model). QBR_PREFIX chooses it.
#include <string>

// $QBR_PREFIX when set and not empty, else $XDG_DATA_HOME/quillbridge, else
// <home>/.local/share/quillbridge, where home is $HOME or, without it, the user's home folder from
// the account database. Read on every call, so a test may change it. Created on demand. Raises
// when no home folder is known: a shared fallback such as /tmp would let another user plant the
// registry that names the libraries to load.
std::string EnvironmentPrefix();
// The same folder, computed without creating it.
std::string DefaultPrefixPath();
