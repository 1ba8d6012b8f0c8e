#pragma once
// The commands on a whole project: putting it under source control, connecting it to an existing
// repository project, sharing files into it, opening a project from the repository, its
// properties and the provider's own program. No state of its own: every call names its project.
#include <string>

#include "model/QBRTypes.h"

class TQBRProjectCommandsImpl : public TInterfaced<IQBRProjectCommands> {
public:
    // Creates the repository project, binds the IDE project to it and offers its files for
    // adding; false when nothing was bound (no provider, cancelled, or the binding did not take).
    bool AddProject(IQBRProject* project) override;
    // Binds the IDE project to a repository project the user chooses; no files are offered.
    bool ConnectProject(IQBRProject* project) override;
    void ShareFiles(IQBRProject* project) override;
    // folder: the local folder that was filled; empty when nothing was done.
    void OpenProjectFromSourceControl(std::string& folder) override;
    void ShowProjectProperties(IQBRProject* project) override;
    // The project's program when it is connected, else the current provider's without a file.
    void RunSourceControl(IQBRProject* project) override;
};
