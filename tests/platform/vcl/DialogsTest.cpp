#include "vcl/Dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "vcl/Presenter.h"

TEST(OpenDialogs, TheChosenFilesComeBackThroughThePresenter) {
    qbrtest::TempDir dir;
    std::string a = dir.Path() + "/Unit1.cpp";
    std::string b = dir.Path() + "/Unit1.dfm";
    qbrtest::WriteFile(a, "");
    qbrtest::WriteFile(b, "");
    TOpenDialog dialog(nullptr);
    dialog.SetTitle("Add Files");
    dialog.SetFilter("C++Builder Units (*.cpp)|*.cpp|Any file (*.*)|*.*");
    dialog.SetInitialDir(dir.Path());
    dialog.SetOptions({ofAllowMultiSelect, ofPathMustExist, ofFileMustExist, ofHideReadOnly, ofNoChangeDir});
    TScriptedPresenter presenter;
    presenter.ExpectOpenFile("Add Files", [&](TOpenFileParams& p) {
        EXPECT_TRUE(p.AllowMultiSelect);
        EXPECT_FALSE(p.Save);
        EXPECT_EQ(p.InitialDir, dir.Path());
        EXPECT_EQ(p.Filter, "C++Builder Units (*.cpp)|*.cpp|Any file (*.*)|*.*");
        EXPECT_EQ(TOpenOptions::FromBits(p.Options), dialog.Options());
        p.Files = {a, b};
        p.FilterIndex = 2;
        return true;
    });
    std::string cwd = GetCurrentDir();
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Files()->Count(), 2);
    EXPECT_EQ(dialog.Files()->Get(1), b);
    EXPECT_EQ(dialog.FileName(), a);
    EXPECT_EQ(dialog.FilterIndex(), 2);
    EXPECT_EQ(GetCurrentDir(), cwd);

    presenter.ExpectOpenFile("Add Files", std::vector<std::string>{});
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), a);  // a cancelled dialog keeps what was chosen before

    // A file that must exist but does not is refused.
    presenter.ExpectOpenFile("Add Files", std::vector<std::string>{dir.Path() + "/Missing.cpp"});
    EXPECT_THROW(dialog.Execute(), Exception);
    presenter.Verify();
}

TEST(OpenDialogs, OneFileWithoutMultiSelectAndTheDefaultExtension) {
    qbrtest::TempDir dir;
    TOpenDialog dialog(nullptr);
    dialog.SetTitle("Open");
    dialog.SetDefaultExt("pas");
    TScriptedPresenter presenter;
    presenter.ExpectOpenFile("Open", [&](TOpenFileParams& p) {
        EXPECT_FALSE(p.AllowMultiSelect);
        p.FileName = dir.Path() + "/Unit2";
        return true;
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), dir.Path() + "/Unit2.pas");
    EXPECT_EQ(dialog.Files()->Count(), 1);
    presenter.Verify();
}

// What code placed into the dialog does: a name into the file-name box, then the dialog's own
// buttons, as if the person pressed them.
TEST(OpenDialogs, TheDialogsOwnButtonsAnswer) {
    qbrtest::TempDir dir;
    std::filesystem::create_directories(dir.Path() + "/Repo");
    qbrtest::WriteFile(dir.Path() + "/Repo/Project1.dpr", "");
    TOpenDialog dialog(nullptr);
    dialog.SetTitle("Open");
    dialog.SetInitialDir(dir.Path());
    dialog.SetOptions({ofFileMustExist, ofNoChangeDir});
    TScriptedPresenter presenter;
    auto press = [](TOpenFileParams& p, const std::string& name, int id) {
        SetDlgItemText(p.Dialog, 1148, name);
        SendMessage(p.Dialog, WM_COMMAND, MAKEWPARAM(id, 0), reinterpret_cast<LPARAM>(GetDlgItem(p.Dialog, id)));
    };

    // OK on a folder moves there and empties the box; OK on a file chooses it, whatever the
    // presenter answers afterwards.
    presenter.ExpectOpenFile("Open", [&](TOpenFileParams& p) {
        EXPECT_EQ(GetParent(dialog.Handle()), p.Dialog);
        press(p, "Repo", IDOK);
        EXPECT_EQ(p.Closed, 0);
        EXPECT_EQ(p.InitialDir, dir.Path() + "/Repo");
        EXPECT_EQ(GetDlgItemText(p.Dialog, 1148), "");
        press(p, "Project1.dpr", IDOK);
        EXPECT_EQ(p.Closed, IDOK);
        return false;
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), dir.Path() + "/Repo/Project1.dpr");

    // A name the dialog refuses leaves it open; Cancel closes it.
    presenter.ExpectOpenFile("Open", [&](TOpenFileParams& p) {
        press(p, "Missing.dpr", IDOK);
        EXPECT_EQ(p.Closed, 0);
        press(p, "", IDCANCEL);
        EXPECT_EQ(p.Closed, IDCANCEL);
        return true;
    });
    presenter.ExpectMessageBox("*Missing.dpr*File not found.*", IDOK);
    EXPECT_FALSE(dialog.Execute());
    presenter.Verify();
}

TEST(FolderBrowser, TheCallbackSelectsTheFirstFolderAndTheRootBoundsTheChoice) {
    qbrtest::TempDir dir;
    TScriptedPresenter presenter;
    std::string shownFirst;
    presenter.ExpectBrowseFolder("Select Directory", std::string(dir.Path() + "/lib"));
    BROWSEINFO info;
    info.lpszTitle = "Select Directory";
    info.ulFlags = BIF_EDITBOX | BIF_NEWDIALOGSTYLE;
    std::string start = dir.Path() + "/src";
    int initialized = 0;
    info.lParam = 42;
    info.lpfn = [&](HWND hwnd, UINT msg, LPARAM, LPARAM data) {
        if (msg == BFFM_INITIALIZED) {
            ++initialized;
            EXPECT_EQ(data, 42);
            SendMessage(hwnd, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(start.c_str()));
        }
        return 0;
    };
    EXPECT_EQ(SHBrowseForFolder(info), dir.Path() + "/lib");
    EXPECT_EQ(info.pszDisplayName, "lib");
    EXPECT_EQ(initialized, 1);
    EXPECT_NE(presenter.Log().back().find(start), std::string::npos) << presenter.Log().back();

    presenter.ExpectBrowseFolder("Select Directory", std::nullopt);
    EXPECT_EQ(SHBrowseForFolder(info), "");

    info.pidlRoot = dir.Path() + "/src";
    presenter.ExpectBrowseFolder("Select Directory", std::string("/elsewhere"));
    EXPECT_THROW(SHBrowseForFolder(info), Exception);
    presenter.Verify();
}
