// What the add-in asks the IDE to do with a file: show it, save it, reload it (a type library by
// closing and opening it), set its buffer's read-only flag.
#include "IdeTestSupport.h"
#include "ide/IDEHelpers.h"
#include "ui/HostWindows.h"
#include "win/Windows.h"

using namespace idetest;

namespace {

// Writes which editor of its module came to the front, as the module's older notifications say.
class TFrontLog : public TIModuleNotifier {
public:
    TFrontLog(THostModule* module, std::vector<std::string>& log) : FModule(module), FLog(log) {}
    void Notify(TNotifyCode code) override {
        if (code == ncEditorSelected || code == ncFormSelected)
            FLog.push_back(ExtractFileName(FModule->CurrentEditor()->EditorFileName()));
    }

private:
    THostModule* FModule;
    std::vector<std::string>& FLog;
};

class FileActionsTest : public IdeTest {
protected:
    void WatchFront(THostModule* module) {
        auto* n = new TFrontLog(module, Front);
        module->AddOldNotifier(n);
        n->Release();
    }
    THostSourceEditor* Buffer(const std::string& sample) const {
        THostModule* m = Ide.FindModule(Sample(sample));
        return m ? dynamic_cast<THostSourceEditor*>(m->FindEditor(Sample(sample))) : nullptr;
    }
    // The editor the IDE shows in front.
    std::string FrontFile() const {
        THostModule* m = Ide.CurrentModule();
        return m && m->CurrentEditor() ? ExtractFileName(m->CurrentEditor()->EditorFileName()) : "";
    }
    TComPtr<IOTAActionServices> IDEActions() const {
        TComPtr<IOTAActionServices> out;
        Supports(Ide.Services(), out);
        return out;
    }
    std::vector<std::string> Front;
};

class CppFileActionsTest : public FileActionsTest {
protected:
    CppFileActionsTest() {
        Driver.OpenProject("CppDemo/Project1.bpr");
        Driver.OpenFile("CppDemo/Unit1.cpp");
    }
};

const char* const TypeLib = "DelphiDemo/Lib1.tlb";
const char* const TypeLibUnit = "DelphiDemo/Lib1_TLB.pas";

}  // namespace

// ---------------------------------------------------------------------------------------------
// Showing

TEST_F(CppFileActionsTest, ShowFileEditorLeavesASourceWithoutViewsAloneWhenAskedTo) {
    // Opening the project and the unit showed Unit1.cpp only. The cases run in order.
    struct {
        const char* File;
        bool OnlyIfViewed;
        const char* Front;
    } cases[] = {
        {"CppDemo/Project1.cpp", true, "Unit1.cpp"},
        {"CppDemo/Unit1.h", true, "Unit1.cpp"},
        {"CppDemo/Unit1.dfm", true, "Unit1.dfm"},  // a form editor has no views to ask about
        {"CppDemo/Unit1.h", false, "Unit1.h"},
        {"CppDemo/Project1.cpp", false, "Project1.cpp"},
        {"CppDemo/Unit1.h", true, "Unit1.h"},  // viewed now
        {"CppDemo/Missing.cpp", false, "Unit1.h"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.File) + (c.OnlyIfViewed ? " only if viewed" : ""));
        TIDEHelper::ShowFileEditor(Sample(c.File), c.OnlyIfViewed);
        EXPECT_EQ(FrontFile(), c.Front);
    }
}

struct ShowWithModuleCase {
    const char* Name;
    const char* Unit;  // opened first, which shows its main file
    const char* File;
    bool OnlyIfViewed;
    std::vector<std::string> Front;  // editors of the unit's module brought to the front, in order
};

class ShowFileWithModuleTest : public FileActionsTest, public ::testing::WithParamInterface<ShowWithModuleCase> {};

TEST_P(ShowFileWithModuleTest, BringsTheModulesMainFileFirst) {
    const ShowWithModuleCase& c = GetParam();
    WatchFront(Driver.OpenFile(c.Unit));
    TIDEHelper::ShowFileWithModule(Sample(c.File), c.OnlyIfViewed);
    EXPECT_EQ(Front, c.Front);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShowFileWithModuleTest,
    ::testing::Values(
        ShowWithModuleCase{"Form", "DelphiDemo/Unit1.pas", "DelphiDemo/Unit1.dfm", false, {"Unit1.pas", "Unit1.dfm"}},
        ShowWithModuleCase{"FormOnlyIfViewed", "DelphiDemo/Unit1.pas", "DelphiDemo/Unit1.dfm", true,
                           {"Unit1.pas", "Unit1.dfm"}},
        ShowWithModuleCase{"Header", "CppDemo/Unit1.cpp", "CppDemo/Unit1.h", false, {"Unit1.cpp", "Unit1.h"}},
        ShowWithModuleCase{"HeaderNotViewed", "CppDemo/Unit1.cpp", "CppDemo/Unit1.h", true, {}},
        ShowWithModuleCase{"MainFile", "DelphiDemo/Unit1.pas", "DelphiDemo/Unit1.pas", false, {"Unit1.pas"}},
        ShowWithModuleCase{"NotOpen", "DelphiDemo/Unit1.pas", "DelphiDemo/Unit2.dfm", false, {}}),
    [](const auto& p) { return std::string(p.param.Name); });

// ---------------------------------------------------------------------------------------------
// Saving and the read-only flag

TEST_F(FileActionsTest, SaveToDiskAnswersWhatTheIDEDid) {
    Driver.OpenFile("DelphiDemo/Unit1.pas");
    Driver.Type("x");
    EXPECT_TRUE(TIDEHelper::SaveToDisk(Sample("DelphiDemo/Unit1.pas")));
    EXPECT_EQ(qbrtest::ReadFile(Sample("DelphiDemo/Unit1.pas")).substr(0, 5), "xunit");

    FileSetAttr(Sample("DelphiDemo/DataMod.pas"), faReadOnly);
    Driver.OpenFile("DelphiDemo/DataMod.pas");
    Buffer("DelphiDemo/DataMod.pas")->SetIsReadOnly(false);
    Driver.Type("x");
    EXPECT_FALSE(TIDEHelper::SaveToDisk(Sample("DelphiDemo/DataMod.pas")));
    EXPECT_EQ(Reports().size(), 1u);  // the IDE's own report of the failed save

    EXPECT_FALSE(TIDEHelper::SaveToDisk(Sample("DelphiDemo/Unit2.pas")));
}

TEST_F(CppFileActionsTest, SetBufferReadOnlyChangesTheBufferShowingTheFile) {
    struct {
        const char* File;
        bool ReadOnly;
    } cases[] = {{"CppDemo/Unit1.h", true}, {"CppDemo/Unit1.cpp", true}, {"CppDemo/Unit1.h", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        TIDEHelper::SetBufferReadOnly(Sample(c.File), c.ReadOnly);
        EXPECT_EQ(Buffer(c.File)->IsReadOnly(), c.ReadOnly);
    }
    EXPECT_TRUE(Buffer("CppDemo/Unit1.cpp")->IsReadOnly());
    // a form has no buffer, and a file that is not open none either
    EXPECT_NO_THROW(TIDEHelper::SetBufferReadOnly(Sample("CppDemo/Unit1.dfm"), true));
    EXPECT_NO_THROW(TIDEHelper::SetBufferReadOnly(Sample("CppDemo/Unit2.h"), true));
}

// ---------------------------------------------------------------------------------------------
// Reloading

TEST_F(FileActionsTest, ReloadFromDiskReadsTheModuleAgainWithTheScreenFrozen) {
    Driver.OpenFile("DelphiDemo/Unit1.pas");
    const std::string text = qbrtest::ReadFile(Sample("DelphiDemo/Unit1.pas")) + "{ changed }\r\n";
    qbrtest::WriteFile(Sample("DelphiDemo/Unit1.pas"), text);
    HWND lockedMeanwhile = nullptr;
    Spy().OnAction = [&](const std::string&, const std::string&) { lockedMeanwhile = GetLockedWindow(); };
    TIDEHelper::ReloadFromDisk(Sample("DelphiDemo/Unit1.pas"));
    EXPECT_EQ(Buffer("DelphiDemo/Unit1.pas")->GetText(), text);
    EXPECT_EQ(Spy().Calls, (std::vector<std::string>{"ReloadFile Unit1.pas"}));
    EXPECT_EQ(lockedMeanwhile, GetDesktopWindow());
    EXPECT_EQ(GetLockedWindow(), nullptr);
}

TEST_F(FileActionsTest, ReloadFromDiskLeavesALockItCouldNotTake) {
    Driver.OpenFile("DelphiDemo/Unit1.pas");
    HWND frame = GetParent(Ide.EditControlOf(Buffer("DelphiDemo/Unit1.pas")));
    ASSERT_TRUE(LockWindowUpdate(frame));
    TIDEHelper::ReloadFromDisk(Sample("DelphiDemo/Unit1.pas"));
    EXPECT_EQ(GetLockedWindow(), frame);
    LockWindowUpdate(nullptr);
}

TEST_F(FileActionsTest, ReloadFromDiskOfAFileNotOpenDoesNothing) {
    Driver.OpenFile("DelphiDemo/Unit1.pas");
    Spy();
    TIDEHelper::ReloadFromDisk(Sample("DelphiDemo/DataMod.pas"));
    TIDEHelper::ReloadFromDisk(Sample("DelphiDemo/Unit1.dfm"));  // no module is named after it
    EXPECT_TRUE(Spy().Calls.empty());
}

TEST_F(FileActionsTest, ReloadFromDiskOfAFileGoneFromDiskClosesItQuietly) {
    Driver.OpenProject("DelphiDemo/Project1.dpr");
    Driver.OpenFile("DelphiDemo/DataMod.pas");
    std::filesystem::remove(Sample("DelphiDemo/DataMod.pas"));
    Spy();
    EXPECT_NO_THROW(TIDEHelper::ReloadFromDisk(Sample("DelphiDemo/DataMod.pas")));
    EXPECT_EQ(Ide.FindModule(Sample("DelphiDemo/DataMod.pas")), nullptr);
    EXPECT_EQ(Spy().Calls, (std::vector<std::string>{"ReloadFile DataMod.pas", "CloseFile DataMod.pas"}));
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(GetLockedWindow(), nullptr);
}

TEST_F(FileActionsTest, AFailedReloadOfAFileOnDiskRaisesWithTheBufferFlaggedAsTheFile) {
    for (bool fileReadOnly : {true, false}) {
        SCOPED_TRACE(fileReadOnly ? "file made read-only" : "file made writable");
        // The buffer starts out the other way round.
        FileSetAttr(Sample("DelphiDemo/Unit1.pas"), fileReadOnly ? 0 : faReadOnly);
        Driver.OpenFile("DelphiDemo/Unit1.pas");
        ASSERT_EQ(Buffer("DelphiDemo/Unit1.pas")->IsReadOnly(), !fileReadOnly);
        FileSetAttr(Sample("DelphiDemo/Unit1.pas"), fileReadOnly ? faReadOnly : 0);
        const std::string form = qbrtest::ReadFile(Sample("DelphiDemo/Unit1.dfm"));
        qbrtest::WriteFile(Sample("DelphiDemo/Unit1.dfm"), "not a form");
        EXPECT_THROW(TIDEHelper::ReloadFromDisk(Sample("DelphiDemo/Unit1.pas")), EHostError);
        EXPECT_EQ(Buffer("DelphiDemo/Unit1.pas")->IsReadOnly(), fileReadOnly);
        EXPECT_NE(Ide.FindModule(Sample("DelphiDemo/Unit1.pas")), nullptr);
        EXPECT_EQ(GetLockedWindow(), nullptr);
        qbrtest::WriteFile(Sample("DelphiDemo/Unit1.dfm"), form);
        Driver.Close("DelphiDemo/Unit1.pas", true);
    }
}

// ---------------------------------------------------------------------------------------------
// Type libraries

TEST_F(FileActionsTest, ReloadFromDiskOfATypeLibraryClosesAndOpensIt) {
    qbrtest::WriteFile(Sample(TypeLib), "MSFT");
    Driver.OpenFile(TypeLib);
    Buffer(TypeLibUnit)->SetText("edited");  // closed without asking
    Spy();
    EXPECT_NO_THROW(TIDEHelper::ReloadFromDisk(Sample(TypeLib)));
    EXPECT_EQ(Spy().Calls, (std::vector<std::string>{"OpenFile Lib1.tlb", "OpenFile Lib1_TLB.pas"}));
    ASSERT_NE(Buffer(TypeLibUnit), nullptr);
    EXPECT_NE(Buffer(TypeLibUnit)->GetText(), "edited");
    EXPECT_GT(Buffer(TypeLibUnit)->GetEditViewCount(), 0);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(FileActionsTest, ATypeLibraryIsNotClosedWhenItCouldNotBeOpenedAgain) {
    qbrtest::WriteFile(Sample(TypeLib), "MSFT");
    Driver.OpenFile(TypeLib);
    Spy().OfferActions = false;
    TIDEHelper::ReloadTypeLibModule(Ide.FindModule(Sample(TypeLib))->ModuleIntf());
    EXPECT_NE(Ide.FindModule(Sample(TypeLib)), nullptr);
}

TEST_F(FileActionsTest, WithoutTheIDEsWindowsThereIsNoTypeLibraryEditor) {
    qbrtest::WriteFile(Sample(TypeLib), "MSFT");
    Driver.OpenFile(TypeLib);
    EXPECT_EQ(TIDEHelper::FindTypeLibEditForm(), nullptr);
}

struct TypeLibLayoutCase {
    const char* Name;
    bool HideEditor;     // the type-library editor window is hidden
    bool CloseUnit;      // the generated unit's page is closed (its window goes with it)
    bool ReopenEditor;   // and the type-library editor is shown again
    bool UnitViewed;     // after the reload
};

// With the IDE's windows, where the type-library editor lives.
class TypeLibLayoutTest : public FileActionsTest, public ::testing::WithParamInterface<TypeLibLayoutCase> {
protected:
    TypeLibLayoutTest() { qbrtest::WriteFile(Sample(TypeLib), "MSFT"); }
    THostWindows Windows{Ide};
};

TEST_P(TypeLibLayoutTest, ReloadTypeLibModuleKeepsWhatWasOnTheScreen) {
    const TypeLibLayoutCase& c = GetParam();
    EXPECT_EQ(TIDEHelper::FindTypeLibEditForm(), nullptr);
    Driver.OpenFile(TypeLib);
    TCustomForm* editor = TIDEHelper::FindTypeLibEditForm();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->ClassName(), "TTypeLibEditForm");
    if (c.HideEditor) editor->Hide();
    if (c.CloseUnit) IDEActions()->CloseFile(Sample(TypeLibUnit));
    if (c.ReopenEditor) Windows.Windows().OpenTypeLibrary(Sample(TypeLib));
    ASSERT_EQ(Buffer(TypeLibUnit)->GetEditViewCount() > 0, !c.CloseUnit);
    Buffer(TypeLibUnit)->SetText("edited");  // closed without asking

    TIDEHelper::ReloadTypeLibModule(Ide.FindModule(Sample(TypeLib))->ModuleIntf());
    THostModule* library = Ide.FindModule(Sample(TypeLib));
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->Kind(), mkTypeLibrary);
    EXPECT_NE(Buffer(TypeLibUnit)->GetText(), "edited");
    EXPECT_EQ(Buffer(TypeLibUnit)->GetEditViewCount() > 0, c.UnitViewed);
    EXPECT_TRUE(Reports().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, TypeLibLayoutTest,
                         ::testing::Values(TypeLibLayoutCase{"AllShown", false, false, false, true},
                                           TypeLibLayoutCase{"EditorHidden", true, false, false, true},
                                           TypeLibLayoutCase{"NothingShown", false, true, false, false},
                                           TypeLibLayoutCase{"OnlyTheEditorShown", false, true, true, true}),
                         [](const auto& p) { return std::string(p.param.Name); });
