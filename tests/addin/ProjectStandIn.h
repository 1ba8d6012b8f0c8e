#pragma once
// A project as the add-in's dialogs and menus see it: it answers what a test set, and its
// provider operations do nothing.
#include <string>

#include "model/QBRTypes.h"

namespace qbrtest {

class TProjectStandIn : public TInterfaced<IQBRProject> {
public:
    explicit TProjectStandIn(std::string fileName = "", std::string name = "Project1")
        : FFileName(std::move(fileName)), FName(std::move(name)) {}
    bool Connected = false;
    TComPtr<IQBRProvider> ItsProvider;
    TComPtr<IQBRProjectExtension> ItsExtension;

    bool IsConnected() override { return Connected; }
    std::string FileName() override { return FFileName; }
    TComPtr<IQBRProvider> Provider() override { return ItsProvider; }
    std::string Name() override { return FName; }
    TComPtr<IQBRProjectExtension> Extension() override { return ItsExtension; }
    void ShowProperties() override {}
    void AddFromSourceControl() override {}
    void RunSourceControl() override {}

private:
    std::string FFileName;
    std::string FName;
};

}  // namespace qbrtest
