#pragma once
// The process's command line as the host received it. The host sets it once at start-up; any
// library of the process (an add-in looking for a switch) reads it back.
#include <string>
#include <vector>

// args[0] is the program; the rest are the parameters.
void SetCommandLineArgs(std::vector<std::string> args);
void SetCommandLineArgs(int argc, const char* const* argv);
// The number of parameters after the program name.
int ParamCount();
// ParamStr(0) is the program; an index out of range gives "".
std::string ParamStr(int index);
// True when some parameter is the switch: "-Name" or "/Name", letter case ignored.
bool FindCmdLineSwitch(const std::string& name);
