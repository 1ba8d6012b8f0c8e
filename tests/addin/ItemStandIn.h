#pragma once
// A file as the add-in's dialogs and menus see it, answering nothing by itself: every operation
// does nothing. Tests derive from it and answer what they look at.
#include <string>

#include "model/QBRTypes.h"

namespace qbrtest {

class TItemStandIn : public TInterfaced<IQBRItem> {
public:
    explicit TItemStandIn(std::string fileName) : FFileName(std::move(fileName)) {}

    std::string FileName() override { return FFileName; }
    std::string ShortName() override { return FFileName.substr(FFileName.rfind('/') + 1); }
    TComPtr<IQBRProvider> Provider() override { return {}; }
    int StatusClass() override { return 3; }
    bool IsControlled() override { return StatusClass() != 3; }
    void InvalidateStatus() override {}
    void Get(SccCmdOpts) override {}
    void CheckOut(const std::string&, SccCmdOpts) override {}
    void UndoCheckOut(SccCmdOpts) override {}
    void CheckIn(const std::string&, bool, SccCmdOpts) override {}
    void Add(const std::string&, bool, SccCmdOpts) override {}
    void Remove(const std::string&, SccCmdOpts) override {}
    void Rename(const std::string&) override {}
    bool IsDifferent() override { return false; }
    bool IsDeleted() override { return false; }
    bool SaveInIDE() override { return false; }
    void ReloadInIDE() override {}
    void ShowDifferences() override {}
    void ShowHistory() override {}
    void ShowProperties() override {}
    void RunSourceControl() override {}

private:
    std::string FFileName;
};

}  // namespace qbrtest
