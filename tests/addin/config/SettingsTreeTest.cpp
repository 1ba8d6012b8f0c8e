// The settings tree: options and their defaults, the shared and per-IDE sections, mask lists,
// window placement and tips.
#include <gtest/gtest.h>

#include <memory>

#include "ConfigTestSupport.h"
#include "config/QBRConfig.h"
#include "rtl/DateUtils.h"
#include "vcl/Forms.h"

using namespace configtest;

namespace {

const std::string OptionsKey = "Software\\Brenwick\\Quillbridge\\1.0\\Delphi\\6.0\\Options";

std::vector<std::string> Items(const TStrings& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.Get(i));
    return out;
}

TStringList List(std::initializer_list<const char*> items) {
    TStringList list;
    for (const char* s : items) list.Add(s);
    return list;
}

class SettingsTest : public ConfigTest {};

// ---------------------------------------------------------------------------------------------
// Options

TEST_F(SettingsTest, FreshProfileHasTheDocumentedDefaultsAndWritesNothing) {
    {
        TQBRConfig config;
        const TQBROptions* o = config.Options();
        EXPECT_EQ(o->GetKeyName(), OptionsKey);
        EXPECT_TRUE(o->UseEI());
        EXPECT_FALSE(o->PopupMenuCommentDialog());
        EXPECT_FALSE(o->ForceCheckInComments());
        EXPECT_TRUE(o->AutoCheckout());
        EXPECT_FALSE(o->SilentAutoCheckout());
        EXPECT_FALSE(o->AutoCheckoutCommentDialog());
        EXPECT_EQ(o->AutoCheckEvery(), 7);
        EXPECT_FALSE(o->SyncOnOpen());
        EXPECT_FALSE(o->SyncOnClose());
        EXPECT_FALSE(o->KeepCheckedOut());
        EXPECT_TRUE(o->WarnOnFormMove());
        EXPECT_EQ(o->MenuCaption(), "S&ource Control");
        EXPECT_TRUE(o->HideDisabledMenus());
        EXPECT_FALSE(o->DiffIgnoreWhiteSpace());
        EXPECT_FALSE(o->DiffIgnoreCase());
        EXPECT_FALSE(o->DontDiffIfEqual());
        EXPECT_FALSE(o->LimitedEditorKeys());
        EXPECT_FALSE(o->ShowDisableMessage());
        EXPECT_EQ(o->LastUpdateCheck(), 0);
        EXPECT_TRUE(o->ShowProviderMessages());
        EXPECT_TRUE(o->ShowDiffStatusInDialogs());
        EXPECT_TRUE(o->RefreshStatusOnActivate());
        config.Save();
        EXPECT_TRUE(ValueNames(HKEY_CURRENT_USER, OptionsKey).empty());
    }
    EXPECT_TRUE(ValueNames(HKEY_CURRENT_USER, OptionsKey).empty());
}

TEST_F(SettingsTest, OptionsAreStoredUnderTheirOwnNames) {
    {
        TQBRConfig config;
        config.Options()->SetSilentAutoCheckout(true);
        config.Options()->SetAutoCheckEvery(0);
        config.Options()->SetMenuCaption("&Versions");
        config.Save();
        EXPECT_EQ(GetInteger(HKEY_CURRENT_USER, OptionsKey, "SilentAutoCheckout"), 1);
        EXPECT_EQ(GetInteger(HKEY_CURRENT_USER, OptionsKey, "AutoCheckEvery"), 0);
        EXPECT_EQ(GetString(HKEY_CURRENT_USER, OptionsKey, "MenuCaption"), "&Versions");
        config.Options()->SetShowDisableMessage(true);  // after the save: written when the root goes
    }
    EXPECT_EQ(GetInteger(HKEY_CURRENT_USER, OptionsKey, "ShowDisableMessage"), 1);
    TQBRConfig again;
    EXPECT_TRUE(again.Options()->SilentAutoCheckout());
    EXPECT_EQ(again.Options()->AutoCheckEvery(), 0);
    EXPECT_EQ(again.Options()->MenuCaption(), "&Versions");
    EXPECT_TRUE(again.Options()->ShowDisableMessage());
}

TEST_F(SettingsTest, UpdateCheckIsDueAfterTheConfiguredDays) {
    const TDateTime today = EncodeDate(2026, 12, 24) + EncodeTime(15, 30, 0, 0);
    const int todayNumber = static_cast<int>(EncodeDate(2026, 12, 24));
    struct Case {
        int every;
        int last;
        bool due;
    };
    const Case cases[] = {
        {7, 0, true},                 // never checked: due at once
        {1, todayNumber, false},      // checked today
        {1, todayNumber - 1, true},   // checked yesterday
        {7, todayNumber - 6, false},
        {7, todayNumber - 7, true},
        {0, 0, false},                // never
        {-3, 0, false},
        {2, todayNumber + 5, false},  // a check in the future
    };
    TQBROptions o;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.every << " days, last " << c.last);
        o.SetAutoCheckEvery(c.every);
        o.SetLastUpdateCheck(c.last);
        EXPECT_EQ(o.IsUpdateCheckDue(today), c.due);
    }
    o.SetAutoCheckEvery(1);
    o.SetLastUpdateCheck(static_cast<int>(Date()));
    EXPECT_FALSE(o.IsUpdateCheckDue());
}

TEST_F(SettingsTest, ShortCutsAreWrittenAtOnce) {
    TQBRConfig config;
    EXPECT_EQ(config.Options()->GetShortCut("QBRMnuCheckIn"), 0);
    config.Options()->SetShortCut("QBRMnuCheckIn", 0x4000 | 'I');
    EXPECT_EQ(GetInteger(HKEY_CURRENT_USER, OptionsKey, "ShortCutQBRMnuCheckIn"), 0x4049);
    EXPECT_EQ(config.Options()->GetShortCut("QBRMnuCheckIn"), 0x4049);
    // Read from the registry at each call: a change by someone else is seen.
    PutInteger(HKEY_CURRENT_USER, OptionsKey, "ShortCutQBRMnuCheckIn", 0x2000 | 'I');
    EXPECT_EQ(config.Options()->GetShortCut("QBRMnuCheckIn"), 0x2049);
}

TEST_F(SettingsTest, TwoIdesShareTheUserButNotTheirOptions) {
    {
        TQBRConfig config;
        config.Options()->SetSyncOnOpen(true);
        TQBRGeneral general;
        general.SetUserName("Ann");
        general.SetUserEmail("ann@example.org");
    }
    InitProductStrings("Software\\Borland\\C++Builder\\6.0");
    {
        TQBRConfig config;
        EXPECT_FALSE(config.Options()->SyncOnOpen());
        TQBRGeneral general;
        EXPECT_EQ(general.GetKeyName(), "Software\\Brenwick\\Quillbridge\\1.0");
        EXPECT_EQ(general.UserName(), "Ann");
        EXPECT_EQ(general.UserEmail(), "ann@example.org");
    }
    InitProductStrings("Software\\Borland\\Delphi\\6.0");
    TQBRConfig config;
    EXPECT_TRUE(config.Options()->SyncOnOpen());
}

TEST_F(SettingsTest, GeneralTakesTheInstallFolderAndTheMailAccount) {
    PutString(HKEY_CURRENT_USER, ProductIdeKey, "DllName", "/opt/qbr/lib/libquillbridge.so");
    PutString(HKEY_CURRENT_USER, "Software\\Microsoft\\Internet Account Manager", "Default Mail Account", "00000001");
    const std::string account = "Software\\Microsoft\\Internet Account Manager\\Accounts\\00000001";
    PutString(HKEY_CURRENT_USER, account, "SMTP Email Address", "bob@example.org");
    PutString(HKEY_CURRENT_USER, account, "SMTP Display Name", "Bob");
    {
        TQBRGeneral general;
        EXPECT_EQ(general.InstallDir(), "/opt/qbr/lib/");
        EXPECT_EQ(general.UserName(), "Bob");
        EXPECT_EQ(general.UserEmail(), "bob@example.org");
    }
    // The defaults from the account are not stored.
    EXPECT_TRUE(ValueNames(HKEY_CURRENT_USER, ProductVersionKey).empty());
    PutString(HKEY_CURRENT_USER, ProductVersionKey, "UserName", "Robert");
    TQBRGeneral general;
    EXPECT_EQ(general.UserName(), "Robert");
    EXPECT_EQ(general.UserEmail(), "bob@example.org");
}

TEST_F(SettingsTest, GeneralWithoutDllNameHasNoInstallFolder) {
    TQBRGeneral general;
    EXPECT_EQ(general.InstallDir(), "");
    EXPECT_EQ(general.UserName(), "");
}

TEST_F(SettingsTest, IdeConfigKeepsTheOpenProjectTitle) {
    {
        TQBRIdeConfig ide;
        EXPECT_EQ(ide.GetKeyName(), ProductIdeKey + "\\Ide");
        EXPECT_EQ(ide.OpenProjectString(), "");
        ide.SetOpenProjectString("Open Project");
    }
    TQBRIdeConfig ide;
    EXPECT_EQ(ide.OpenProjectString(), "Open Project");
}

// ---------------------------------------------------------------------------------------------
// Associations

TEST_F(SettingsTest, AssociationsAreStringValuesPerExtension) {
    {
        TQBRAssocConfig assoc;
        assoc.SetDisableAssociations(true);
        assoc.SetAssociation(".old", List({"*.bak"}));
        assoc.SaveProperties();  // DisableAssociations is a DWORD beside the extensions
        assoc.ClearAssociations();
        assoc.SetAssociation(".pas", List({"*.dfm"}));
        assoc.SetAssociation(".cpp", List({"*.h", "*.dfm", "my file.txt"}));
        TStringList exts;
        assoc.GetExtensions(exts);
        EXPECT_EQ(Items(exts), (std::vector<std::string>{".pas", ".cpp"}));
        TStringList masks;
        assoc.GetAssociation(".cpp", masks);
        EXPECT_EQ(Items(masks), (std::vector<std::string>{"*.h", "*.dfm", "my file.txt"}));
        assoc.GetAssociation(".none", masks);
        EXPECT_EQ(masks.Count(), 0);
    }
    const std::string key = ProductIdeKey + "\\Assoc";
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, key, ".cpp"), "*.h,*.dfm,\"my file.txt\"");
    EXPECT_EQ(GetInteger(HKEY_CURRENT_USER, key, "DisableAssociations"), 1);
    TQBRAssocConfig assoc;
    EXPECT_TRUE(assoc.DisableAssociations());
}

TEST_F(SettingsTest, ExtensionsLeaveOutValuesThatAreNotPlainStrings) {
    const std::string key = ProductIdeKey + "\\Assoc";
    PutString(HKEY_CURRENT_USER, key, ".pas", "*.dfm");
    PutInteger(HKEY_CURRENT_USER, key, ".num", 3);
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\" + key, false));
        reg.WriteExpandString(".exp", "*.x");
    }
    TQBRAssocConfig assoc;
    TStringList exts;
    assoc.GetExtensions(exts);
    EXPECT_EQ(Items(exts), (std::vector<std::string>{".pas"}));
    TStringList masks;
    masks.Add("stale");
    assoc.GetAssociation(".num", masks);
    EXPECT_EQ(masks.Count(), 0);
}

// ---------------------------------------------------------------------------------------------
// Mask lists

TEST_F(SettingsTest, MaskListsAreWrittenWholeWhenFreed) {
    {
        TQBRWriteableFiles writeable;
        EXPECT_EQ(writeable.Masks()->Count(), 0);
        writeable.SetMasks(List({"*.res", "*.cfg"}));
    }
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, OptionsKey, "WriteableFiles"), "*.res,*.cfg");
    {
        TQBRDontCheckIn dont;
        EXPECT_EQ(dont.Masks()->Count(), 0);  // unchanged lists are written too
    }
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, OptionsKey, "DontCheckIn"), "");
    // Last one freed wins.
    auto a = std::make_unique<TQBRWriteableFiles>();
    auto b = std::make_unique<TQBRWriteableFiles>();
    a->SetMasks(List({"*.a"}));
    a.reset();
    b.reset();
    TQBRWriteableFiles writeable;
    TStringList masks;
    writeable.GetMasks(masks);
    EXPECT_EQ(Items(masks), (std::vector<std::string>{"*.res", "*.cfg"}));
}

TEST_F(SettingsTest, WriteableMasksMatchFullOrBareNames) {
    PutString(HKEY_CURRENT_USER, OptionsKey, "WriteableFiles", "*.res,/proj/sub/*.cfg,*.D?K");
    TQBRWriteableFiles writeable;
    const std::pair<const char*, bool> cases[] = {
        {"/proj/App.res", true},
        {"/proj/APP.RES", true},
        {"/proj/sub/app.cfg", true},
        {"/proj/other/app.cfg", false},  // a mask with a folder only matches the full name
        {"/proj/Unit1.dsk", true},
        {"/proj/Unit1.pas", false},
    };
    for (const auto& [file, expected] : cases) EXPECT_EQ(writeable.IsWriteable(file), expected) << file;
}

TEST_F(SettingsTest, DontCheckInMasksMatchTheFullName) {
    {
        TQBRDontCheckIn dont;
        EXPECT_TRUE(dont.IsAllowed("/proj/anything.pas"));  // an empty list allows every file
    }
    PutString(HKEY_CURRENT_USER, OptionsKey, "DontCheckIn", "*.~*,*/__history/*");
    TQBRDontCheckIn dont;
    const std::pair<const char*, bool> cases[] = {
        {"/proj/Unit1.~pas", false},
        {"/proj/__history/Unit1.pas", false},
        {"/proj/Unit1.pas", true},
    };
    for (const auto& [file, expected] : cases) EXPECT_EQ(dont.IsAllowed(file), expected) << file;
}

// ---------------------------------------------------------------------------------------------
// Window placement

std::unique_ptr<TForm> MakeForm(const std::string& name, bool minimiseButton = true) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetName(name);
    if (!minimiseButton) form->SetBorderIcons({biSystemMenu});
    form->SetBounds(50, 60, 320, 240);
    return form;
}

TEST_F(SettingsTest, AWindowNeverSavedOpensCentred) {
    auto form = MakeForm("FrmItems");
    TWindowConfig(form.get()).Restore();
    EXPECT_EQ(form->Position(), poScreenCenter);
    EXPECT_EQ(form->Width(), 320);
    EXPECT_TRUE(ValueNames(HKEY_CURRENT_USER, ProductIdeKey + "\\Window\\FrmItems").empty());
}

TEST_F(SettingsTest, AWindowReopensWhereItWas) {
    {
        auto form = MakeForm("FrmItems");
        form->SetBounds(70, 80, 500, 400);
        TWindowConfig(form.get()).Save();
    }
    const std::string key = ProductIdeKey + "\\Window\\FrmItems";
    EXPECT_EQ(GetInteger(HKEY_CURRENT_USER, key, "State"), 0);
    EXPECT_EQ(GetInteger(HKEY_CURRENT_USER, key, "Left"), 70);
    auto form = MakeForm("FrmItems");
    TWindowConfig(form.get()).Restore();
    EXPECT_EQ(form->Position(), poDesigned);
    EXPECT_EQ(form->WindowState(), wsNormal);
    EXPECT_EQ(form->Left(), 70);
    EXPECT_EQ(form->Top(), 80);
    EXPECT_EQ(form->Width(), 500);
    EXPECT_EQ(form->Height(), 400);
}

TEST_F(SettingsTest, AMaximisedWindowReopensMaximisedWithItsNormalSizeKept) {
    {
        auto form = MakeForm("FrmMain");
        form->SetBounds(70, 80, 500, 400);
        TWindowConfig config(form.get());
        config.Save();
        form->SetWindowState(wsMaximized);
        form->SetBounds(0, 0, 1024, 768);
        config.Save();
    }
    const std::string key = ProductIdeKey + "\\Window\\FrmMain";
    EXPECT_EQ(GetInteger(HKEY_CURRENT_USER, key, "State"), 2);
    EXPECT_EQ(GetInteger(HKEY_CURRENT_USER, key, "Width"), 500);  // the last normal placement stays
    auto form = MakeForm("FrmMain");
    TWindowConfig(form.get()).Restore();
    EXPECT_EQ(form->WindowState(), wsMaximized);
    form->SetWindowState(wsNormal);
    EXPECT_EQ(form->Width(), 500);
    EXPECT_EQ(form->Height(), 400);
    EXPECT_EQ(form->Left(), 70);
}

TEST_F(SettingsTest, WindowPlacementIsClampedAndDialogsOpenCentred) {
    const std::string key = ProductIdeKey + "\\Window\\FrmDialog";
    struct Case {
        int state, left, top;
        bool minimiseButton;
        int wantLeft, wantTop;
        TPosition wantPosition;
    };
    const Case cases[] = {
        {0, -20, 30, true, 0, 30, poDesigned},
        {0, 40, -5, true, 40, 0, poDesigned},
        {0, 40, 30, false, 50, 60, poScreenCenter},  // dialogs keep their size, not their place
        {9, 40, 30, true, 40, 30, poDesigned},       // an unknown state keeps the current one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.state << " " << c.left << "," << c.top);
        PutInteger(HKEY_CURRENT_USER, key, "State", c.state);
        PutInteger(HKEY_CURRENT_USER, key, "Left", c.left);
        PutInteger(HKEY_CURRENT_USER, key, "Top", c.top);
        PutInteger(HKEY_CURRENT_USER, key, "Width", 200);
        PutInteger(HKEY_CURRENT_USER, key, "Height", 100);
        auto form = MakeForm("FrmDialog", c.minimiseButton);
        TWindowConfig(form.get()).Restore();
        EXPECT_EQ(form->WindowState(), wsNormal);
        EXPECT_EQ(form->Left(), c.wantLeft);
        EXPECT_EQ(form->Top(), c.wantTop);
        EXPECT_EQ(form->Width(), 200);
        EXPECT_EQ(form->Height(), 100);
        EXPECT_EQ(form->Position(), c.wantPosition);
    }
}

TEST_F(SettingsTest, AControlThatIsNotAFormKeepsItsBoundsAndExtraValues) {
    auto form = MakeForm("FrmHost");
    auto* panel = new TWinControl(form.get());
    panel->SetName("Panel1");
    panel->SetBounds(10, 20, 30, 40);
    {
        TWindowConfig config(panel);
        config.Save();
        config.WriteValue("ColumnWidth0", 120);
    }
    const std::string key = ProductIdeKey + "\\Window\\Panel1";
    EXPECT_EQ(GetInteger(HKEY_CURRENT_USER, key, "State"), -1);
    PutInteger(HKEY_CURRENT_USER, key, "Left", -7);
    panel->SetBounds(0, 0, 1, 1);
    TWindowConfig config(panel);
    config.Restore();
    EXPECT_EQ(panel->Left(), 0);
    EXPECT_EQ(panel->Top(), 20);
    EXPECT_EQ(panel->Width(), 30);
    EXPECT_EQ(panel->Height(), 40);
    EXPECT_EQ(config.ReadValue("ColumnWidth0", 50), 120);
    EXPECT_EQ(config.ReadValue("ColumnWidth1", 50), 50);
}

// ---------------------------------------------------------------------------------------------
// Tips

TEST_F(SettingsTest, ATipIsShownUntilItIsSwitchedOff) {
    {
        TTipsConfig tips;
        EXPECT_TRUE(tips.GetShowTip("JoinList"));
        tips.SetShowTip("JoinList", false);
        EXPECT_FALSE(tips.GetShowTip("JoinList"));
    }
    EXPECT_EQ(GetInteger(HKEY_CURRENT_USER, ProductIdeKey + "\\Tips", "JoinList"), 0);
    TTipsConfig tips;
    EXPECT_FALSE(tips.GetShowTip("JoinList"));
    EXPECT_TRUE(tips.GetShowTip("TCAssoc"));
}

}  // namespace
