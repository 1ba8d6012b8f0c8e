#pragma once
// What the tests of the IDE access layer share: a fresh prefix with a copy of the sample projects,
// the reference IDE with its driver set into BorlandIDEServices as it is for a loaded add-in, and
// a scripted person who fails the test at anything unexpected.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/Driver.h"
#include "core/IDE.h"
#include "ota/ToolsAPI.h"
#include "support/TestSupport.h"
#include "vcl/Forms.h"
#include "vcl/Presenter.h"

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

    TComPtr<IOTAModule> CurrentModule() override { return Modules()->CurrentModule(); }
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

// A fresh prefix whose work folder holds a copy of examples/, an IDE of the kind with its driver.
class IdeTest : public qbrtest::PrefixTest {
protected:
    explicit IdeTest(THostIDEKind kind = ikDelphi) : Ide(kind) {
        std::filesystem::copy(QBR_EXAMPLES_DIR, Work() + "/examples", std::filesystem::copy_options::recursive);
        Person.OnUnverified = [](const std::string& text) { ADD_FAILURE() << text; };
        BorlandIDEServices = Ide.Services();
        Application->ClearExceptions();
        // Reports stay in Application->Exceptions() for the test to look at.
        Application->OnException = [](TObject*, const std::exception&) {};
    }
    ~IdeTest() override {
        BorlandIDEServices = nullptr;
        Application->OnException = nullptr;
    }

    // A sample file by its path below examples/ ("DelphiDemo/Unit1.pas").
    std::string Sample(const std::string& name) const { return Work() + "/examples/" + name; }
    // From now on the add-in reaches the IDE through a spy.
    TSpyServices& Spy() {
        if (!FSpy) {
            FSpy = MakeInterfaced<TSpyServices>(Ide.Services());
            BorlandIDEServices = static_cast<IOTAModuleServices*>(FSpy.Get());
        }
        return *FSpy;
    }
    // The exception reports of the IDE application, as "Class: message".
    std::vector<std::string> Reports() const {
        std::vector<std::string> out;
        for (const auto& r : Application->Exceptions()) out.push_back(r.ClassName + ": " + r.Message);
        return out;
    }

    TScriptedPresenter Person;
    THostIDE Ide;
    TIDEDriver Driver{Ide, Work() + "/examples"};

private:
    TComPtr<TSpyServices> FSpy;
};

}  // namespace idetest
