#pragma once
// What the tests of the IDE access layer share: the IDE fixture on a copy of all the samples, and
// a spy between the add-in and the IDE's services.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ota/ToolsAPI.h"
#include "support/IdeFixture.h"
#include "vcl/Forms.h"

namespace idetest {

// Hands every request to the IDE's own services, except what a test redirects: the module
// service's FindModule (a real IDE at times answers a module of another name) and a look at the
// file actions while the IDE runs them.
class TSpyServices : public TInterfaced<IOTAModuleServices, IOTAActionServices> {
    using Base = TInterfaced<IOTAModuleServices, IOTAActionServices>;

public:
    explicit TSpyServices(IInterface* ide) : FIDE(ide) {}

    HRESULT QueryInterface(const TGUID& iid, void** obj) override {
        if (!OfferActions && iid == IOTAActionServices::IID) {
            *obj = nullptr;
            return E_NOINTERFACE;
        }
        if (Base::QueryInterface(iid, obj) == S_OK) return S_OK;
        return FIDE->QueryInterface(iid, obj);
    }

    TComPtr<IOTAModule> CurrentModule() override {
        ++CurrentModuleCalls;
        return Modules()->CurrentModule();
    }
    TComPtr<IOTAModule> FindModule(const std::string& fileName) override {
        return FindModuleAnswer ? FindModuleAnswer(fileName) : Modules()->FindModule(fileName);
    }
    int GetModuleCount() override { return Modules()->GetModuleCount(); }
    TComPtr<IOTAModule> GetModule(int index) override { return Modules()->GetModule(index); }

    bool OpenFile(const std::string& fileName) override { return Seen("OpenFile", fileName, &IOTAActionServices::OpenFile); }
    bool OpenProject(const std::string& projectName, bool newProjectGroup) override {
        return Actions()->OpenProject(projectName, newProjectGroup);
    }
    bool CloseFile(const std::string& fileName) override { return Seen("CloseFile", fileName, &IOTAActionServices::CloseFile); }
    bool ReloadFile(const std::string& fileName) override {
        return Seen("ReloadFile", fileName, &IOTAActionServices::ReloadFile);
    }
    bool SaveFile(const std::string& fileName) override { return Seen("SaveFile", fileName, &IOTAActionServices::SaveFile); }

    // false: the IDE offers no file actions.
    bool OfferActions = true;
    std::function<TComPtr<IOTAModule>(const std::string& fileName)> FindModuleAnswer;
    // Called before the IDE runs a file action ("ReloadFile", "CloseFile", ...).
    std::function<void(const std::string& action, const std::string& fileName)> OnAction;
    int CurrentModuleCalls = 0;      // reads of the current module (and so of its file name)
    std::vector<std::string> Calls;  // the file actions asked for, "ReloadFile Unit1.pas", in order

private:
    TComPtr<IOTAModuleServices> Modules() const {
        TComPtr<IOTAModuleServices> out;
        Supports(FIDE, out);
        return out;
    }
    TComPtr<IOTAActionServices> Actions() const {
        TComPtr<IOTAActionServices> out;
        Supports(FIDE, out);
        return out;
    }
    bool Seen(const std::string& action, const std::string& fileName, bool (IOTAActionServices::*call)(const std::string&)) {
        Calls.push_back(action + " " + ExtractFileName(fileName));
        if (OnAction) OnAction(action, fileName);
        return (Actions().Get()->*call)(fileName);
    }
    IInterface* FIDE;
};

// The IDE fixture with every sample of examples/ copied into the work folder (so the driver names
// files as "DelphiDemo/Unit1.pas"), and a spy the add-in can be made to reach the IDE through.
class IdeTest : public qbrtest::IdeTest {
protected:
    explicit IdeTest(THostIDEKind kind = ikDelphi) : qbrtest::IdeTest(Options(kind)) {
        std::filesystem::copy(qbrtest::ExamplesFolder(), Work(), std::filesystem::copy_options::recursive);
        // Reports stay in Application->Exceptions() for the test to look at.
        Application->OnException = [](TObject*, const std::exception&) {};
    }
    ~IdeTest() override {
        // The spy goes with this object: the IDE closes first, while it is still there.
        ShutdownIde();
        BorlandIDEServices = nullptr;
        Application->OnException = nullptr;
    }

    // A sample file by its path below examples/ ("DelphiDemo/Unit1.pas").
    std::string Sample(const std::string& name) const { return Work() + "/" + name; }
    // From now on the add-in reaches the IDE through a spy.
    TSpyServices& Spy() {
        if (!FSpy) {
            FSpy = MakeInterfaced<TSpyServices>(Ide.Services());
            BorlandIDEServices = static_cast<IOTAModuleServices*>(FSpy.Get());
        }
        return *FSpy;
    }
    static std::vector<std::string> Reports() { return qbrtest::ExceptionReports(); }

private:
    static qbrtest::TIdeTestOptions Options(THostIDEKind kind) {
        qbrtest::TIdeTestOptions options;
        options.Sample = "";
        options.Kind = kind;
        return options;
    }
    TComPtr<TSpyServices> FSpy;
};

}  // namespace idetest
