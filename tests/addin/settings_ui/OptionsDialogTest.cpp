// The options dialog: what it shows of the settings, what OK stores and reports, the entry rules
// of its lists, the providers page and a save that the machine refuses.
#include "OptionsTestSupport.h"

#include "ui/Person.h"
#include "vcl/Menus.h"
#include "win/Presenter.h"
#include "win/Registry.h"

namespace optionstest {
namespace {

using TOptionsDialogTest = OptionsTest;

TEST_F(TOptionsDialogTest, TheUpdateIntervalIsShownAsTheNearestEntryAndStoredAsItsDays) {
    const struct {
        int Stored;
        const char* Shown;  // "" none selected
        int Saved;
    } cases[] = {{0, "", 0},        {1, "Day", 1},      {2, "3 Days", 3},  {4, "3 Days", 3},  {5, "Week", 7},
                 {7, "Week", 7},    {10, "2 Weeks", 14}, {14, "2 Weeks", 14}, {15, "Month", 30}, {90, "Month", 30},
                 {-3, "Month", 30}};
    for (const auto& c : cases) {
        Options().SetAutoCheckEvery(c.Stored);
        auto dialog = Open();
        EXPECT_EQ(dialog->cbCheckEvery->Text(), c.Shown) << c.Stored;
        EXPECT_EQ(dialog->chkbAutoCheck->Checked(), *c.Shown != 0) << c.Stored;
        EXPECT_EQ(dialog->cbCheckEvery->Enabled(), *c.Shown != 0) << c.Stored;
        dialog->btnOK->Click();
        EXPECT_EQ(Options().AutoCheckEvery(), c.Saved) << c.Stored;
    }
}

TEST_F(TOptionsDialogTest, UncheckingTheUpdateCheckStoresNothingAndCheckingItAgainOffersAWeek) {
    Options().SetAutoCheckEvery(30);
    auto dialog = Open();
    dialog->chkbAutoCheck->Toggle();
    EXPECT_FALSE(dialog->cbCheckEvery->Enabled());
    EXPECT_EQ(dialog->cbCheckEvery->Color(), clBtnFace);
    dialog->btnOK->Click();
    EXPECT_EQ(Options().AutoCheckEvery(), 0);

    dialog = Open();
    EXPECT_EQ(dialog->cbCheckEvery->ItemIndex(), -1);
    dialog->chkbAutoCheck->Toggle();
    EXPECT_EQ(dialog->cbCheckEvery->Text(), "Week");
    EXPECT_EQ(dialog->cbCheckEvery->Color(), clWindow);
    dialog->btnOK->Click();
    EXPECT_EQ(Options().AutoCheckEvery(), 7);
}

TEST_F(TOptionsDialogTest, AutomaticCheckOutIsOneListOfThreeModes) {
    const struct {
        bool AutoCheckout, Silent;
        int Shown;
        bool SavedAuto, SavedSilent;
    } cases[] = {{true, false, 0, true, false}, {true, true, 1, true, true}, {false, false, 2, false, false},
                 {false, true, 2, false, false}};
    for (const auto& c : cases) {
        Options().SetAutoCheckout(c.AutoCheckout);
        Options().SetSilentAutoCheckout(c.Silent);
        auto dialog = Open();
        EXPECT_EQ(dialog->cbAutoCheckout->ItemIndex(), c.Shown);
        // The form-move switch means nothing when nothing is checked out automatically.
        EXPECT_EQ(dialog->chkbWarningFormMoved->Enabled(), c.Shown != 2);
        dialog->btnOK->Click();
        EXPECT_EQ(Options().AutoCheckout(), c.SavedAuto) << c.Shown;
        EXPECT_EQ(Options().SilentAutoCheckout(), c.SavedSilent) << c.Shown;
    }
    auto dialog = Open();
    dialog->cbAutoCheckout->SelectItem(0);
    EXPECT_TRUE(dialog->chkbWarningFormMoved->Enabled());
    dialog->cbAutoCheckout->SelectItem(2);
    EXPECT_FALSE(dialog->chkbWarningFormMoved->Enabled());
}

TEST_F(TOptionsDialogTest, EveryCheckBoxShowsAndStoresItsOption) {
    const struct {
        const char* Box;
        const char* Value;  // under ProductIdeKey\Options
        bool Inverted;
    } boxes[] = {{"chkbSynchOnOpen", "SyncOnOpen", false},
                 {"chkbSyncOnClose", "SyncOnClose", false},
                 {"chkbKeepCheckedOut", "KeepCheckedOut", false},
                 {"chkbWarningFormMoved", "WarnOnFormMove", true},
                 {"chkRefreshOnActivate", "RefreshStatusOnActivate", false},
                 {"chkbShowDisableMsg", "ShowDisableMessage", false},
                 {"chkLimitedEditorKeys", "LimitedEditorKeys", false},
                 {"chkbHideDisabledMenu", "HideDisabledMenus", false},
                 {"chkShowDiffInDialogs", "ShowDiffStatusInDialogs", false},
                 {"chkDontDiffIfEqual", "DontDiffIfEqual", false},
                 {"chkShowProviderMessages", "ShowProviderMessages", false},
                 {"chkbShowCommentFromPopup", "PopupMenuCommentDialog", false},
                 {"chkbShowCommentFromAutoCheckout", "AutoCheckoutCommentDialog", false},
                 {"chkbForceComment", "ForceCheckInComments", false}};
    const std::string key = ProductIdeKey + "\\Options";
    for (const auto& b : boxes) {
        for (int value : {0, 1}) {
            configtest::PutInteger(HKEY_CURRENT_USER, key, b.Value, value);
            delete GlobalConfig;
            GlobalConfig = new TQBRConfig();
            auto dialog = Open();
            auto* box = dynamic_cast<TCheckBox*>(dialog->FindComponent(b.Box));
            ASSERT_NE(box, nullptr) << b.Box;
            EXPECT_EQ(box->Checked(), (value == 1) != b.Inverted) << b.Box;
            box->Toggle();
            dialog->btnOK->Click();
            GlobalConfig->Save();
            EXPECT_EQ(configtest::GetInteger(HKEY_CURRENT_USER, key, b.Value), 1 - value) << b.Box;
        }
    }
}

TEST_F(TOptionsDialogTest, OKReportsWhatTheRunningServicesMustApply) {
    Options().SetShortCut("QBRMnuCheckIn", ShortCut('I', {ssCtrl, ssAlt}));
    const struct {
        const char* What;
        std::function<void(TFrmOptions&)> Act;
        TOptionsChanges Expected;
    } cases[] = {
        {"nothing", [](TFrmOptions&) {}, {}},
        {"an option that no service holds", [](TFrmOptions& d) { d.chkbForceComment->Toggle(); }, {}},
        {"a short-cut",
         [](TFrmOptions& d) { d.MnuSourceControl->Items()->FindByName("QBRMnuGetCurrentFile")->SetShortCut(VK_F12 | scCtrl); },
         {ocShortCuts}},
        {"a short-cut taken away",
         [](TFrmOptions& d) { d.MnuSourceControl->Items()->FindByName("QBRMnuCheckIn")->SetShortCut(0); },
         {ocShortCuts}},
        {"hidden disabled items", [](TFrmOptions& d) { d.chkbHideDisabledMenu->Toggle(); }, {ocMenuVisibility}},
        {"provider messages", [](TFrmOptions& d) { d.chkShowProviderMessages->Toggle(); }, {ocProviderMessages}},
        {"a user name",
         [](TFrmOptions& d) {
             Pick(*d.lbProviders, "Alpha");
             d.edProviderUserName->SetText("alice");
         },
         {ocProviders}},
        {"everything at once",
         [](TFrmOptions& d) {
             d.MnuSourceControl->Items()->FindByName("QBRMnuShare")->SetShortCut(VK_F11 | scCtrl);
             d.chkbHideDisabledMenu->Toggle();
             d.chkShowProviderMessages->Toggle();
             Pick(*d.lbProviders, "Alpha");
             d.btnSetDefaultProvider->Click();
             Pick(*d.lbProviders, "Beta");
             d.btnSetDefaultProvider->Click();
         },
         {ocShortCuts, ocMenuVisibility, ocProviders, ocProviderMessages}},
    };
    Providers.Install("Alpha", true);
    Providers.Install("Beta");
    for (const auto& c : cases) {
        auto dialog = Open();
        c.Act(*dialog);
        dialog->btnOK->Click();
        EXPECT_EQ(dialog->ModalResult(), mrOk) << c.What;
        EXPECT_EQ(dialog->Changes().Bits(), c.Expected.Bits()) << c.What;
    }
    EXPECT_EQ(Options().GetShortCut("QBRMnuCheckIn"), 0);
    EXPECT_EQ(Options().GetShortCut("QBRMnuShare"), VK_F11 | scCtrl);
    EXPECT_EQ(DefaultProviderKey(), TestSccProviders::ProviderKey("Beta"));
    EXPECT_EQ(TOptionsChanges({ocShortCuts, ocMenuVisibility, ocProviders, ocProviderMessages}).Bits(), 15u);
}

TEST_F(TOptionsDialogTest, AShortCutIsChosenFromTheCommandMenuAndEnteredInTheHotKeyField) {
    Options().SetShortCut("QBRMnuCheckIn", ShortCut('I', {ssCtrl, ssAlt}));
    auto dialog = Open();
    EXPECT_FALSE(dialog->hkeyOperation->Enabled());
    // The sub-menus and separators are no commands: their short-cuts are never stored.
    EXPECT_EQ(dialog->MnuSourceControl->Items()->FindByName("QBRMnuFiles")->ShortCut(), 0);
    Person.ExpectModal("TFrmOptions", [this](TCustomForm& form) {
        auto& d = dynamic_cast<TFrmOptions&>(form);
        SelectPage(*d.pgcOptions, "General");
        Person.ExpectPopupMenu("Files|Check In...");
        d.btnSelectCmd->Click();
        EXPECT_EQ(d.edCmdName->Text(), "Check In...");
        EXPECT_TRUE(d.hkeyOperation->Enabled());
        EXPECT_TRUE(d.hkeyOperation->Focused());
        EXPECT_EQ(d.hkeyOperation->HotKey(), ShortCut('I', {ssCtrl, ssAlt}));
        // A plain key and Shift with a key are refused; the field keeps what it had.
        EnterHotKey(*d.hkeyOperation, 'K');
        EnterHotKey(*d.hkeyOperation, 'K' | scShift);
        EXPECT_EQ(d.hkeyOperation->HotKey(), ShortCut('I', {ssCtrl, ssAlt}));
        EnterHotKey(*d.hkeyOperation, VK_F11 | scCtrl | scShift);
        LeaveControl(*d.hkeyOperation);
        EXPECT_EQ(d.SelectedItem()->ShortCut(), VK_F11 | scCtrl | scShift);
        // Another command, typed into and confirmed with OK without leaving the field first.
        Person.ExpectPopupMenu("QBRMnuShowHistory");
        d.btnSelectCmd->Click();
        EXPECT_EQ(d.edCmdName->Text(), "Show History...");
        EnterHotKey(*d.hkeyOperation, 'H' | scCtrl | scAlt);
        d.btnOK->Click();
    });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_EQ(Options().GetShortCut("QBRMnuCheckIn"), VK_F11 | scCtrl | scShift);
    EXPECT_EQ(Options().GetShortCut("QBRMnuShowHistory"), 'H' | scCtrl | scAlt);
    EXPECT_TRUE(dialog->Changes().Contains(ocShortCuts));
}

// ---------------------------------------------------------------------------------------------
// Associations

TEST_F(TOptionsDialogTest, AddedExtensionsTakeOneFormAndAreListedOnce) {
    const struct {
        const char* Typed;
        const char* Entry;
    } cases[] = {{"PAS", ".pas"}, {"*.pas", ".pas"}, {"  .Pas ", ".pas"}, {".pas", ".pas"}, {"cpp", ".cpp"},
                 {"*.Inc", ".inc"}};
    auto dialog = Open();
    for (const auto& c : cases) {
        Person.ExpectInputQuery("Enter the extension of the type you want to add:", std::string(c.Typed));
        dialog->btnAddMain->Click();
        EXPECT_EQ(dialog->cboxMainFiles->Text(), c.Entry) << c.Typed;
        EXPECT_TRUE(dialog->btnAddAssoc->Enabled());
        EXPECT_EQ(dialog->lblFormExample->Caption(), std::string("Form1") + c.Entry);
    }
    EXPECT_EQ(Entries(*dialog->cboxMainFiles->Items()), (std::vector<std::string>{".pas", ".cpp", ".inc"}));
    Person.ExpectInputQuery("Enter the extension*", std::nullopt);
    dialog->btnAddMain->Click();
    EXPECT_EQ(dialog->cboxMainFiles->Items()->Count(), 3);
    dialog->btnOK->Click();
    EXPECT_EQ(AssocValue(".pas"), "");
    EXPECT_EQ(AssocValue(".inc"), "");
}

TEST_F(TOptionsDialogTest, MasksAreTypedInTheAssociationDialogAndStoredInOneForm) {
    Associate(".pas", "*.dfm");
    auto dialog = Open();
    ASSERT_EQ(dialog->cboxMainFiles->Text(), ".pas");
    EXPECT_EQ(Entries(*dialog->lbAssoc->Items()), std::vector<std::string>{"*.dfm"});
    EXPECT_FALSE(dialog->btnEditAssoc->Enabled());
    const auto add = [&](const std::string& typed, const std::string& example = "") {
        Person.ExpectModal("TFrmAssociate", [typed, example](TCustomForm& form) {
            auto& a = dynamic_cast<TFrmAssociate&>(form);
            EXPECT_EQ(a.lblMain->Caption(), ".pas");
            EXPECT_TRUE(a.edAssoc->Focused());
            a.edAssoc->SetText(typed);
            if (!example.empty()) {
                EXPECT_EQ(a.lblAssocExample->Caption(), example);
            }
            a.btnOK->Click();
        });
        dialog->btnAddAssoc->Click();
    };
    add("DFM", "Form1.pas will be associated with Form1dfm");
    add(".Ddp", "Form1.pas will be associated with Form1.ddp");
    add(" *.res ");
    // Typed again in another form, it is the same mask.
    add("dfm");
    EXPECT_EQ(Entries(*dialog->lbAssoc->Items()), (std::vector<std::string>{"*.dfm", "*dfm", "*.ddp", "*.res"}));

    // Edited into one that is there already: refused.
    Pick(*dialog->lbAssoc, "*.ddp");
    EXPECT_TRUE(dialog->btnEditAssoc->Enabled());
    Person.ExpectModal("TFrmAssociate", [](TCustomForm& form) {
        auto& a = dynamic_cast<TFrmAssociate&>(form);
        EXPECT_EQ(a.edAssoc->Text(), "*.ddp");
        a.edAssoc->SetText(".RES");
        a.btnOK->Click();
    });
    Person.ExpectMessageBox("Association already exists!", IDOK);
    dialog->btnEditAssoc->Click();
    Person.ExpectModal("TFrmAssociate", [](TCustomForm& form) {
        dynamic_cast<TFrmAssociate&>(form).edAssoc->SetText("Ddp");
        dynamic_cast<TFrmAssociate&>(form).btnOK->Click();
    });
    dialog->btnEditAssoc->Click();
    Pick(*dialog->lbAssoc, "*dfm");
    dialog->btnRemoveAssoc->Click();
    EXPECT_EQ(Entries(*dialog->lbAssoc->Items()), (std::vector<std::string>{"*.dfm", "*ddp", "*.res"}));
    dialog->btnOK->Click();
    EXPECT_EQ(AssocValue(".pas"), "*.dfm,*ddp,*.res");
}

TEST_F(TOptionsDialogTest, AnInvalidMaskIsRefusedWithItsReasonAndNotStored) {
    Associate(".pas", "*.dfm");
    auto dialog = Open();
    Person.ExpectModal("TFrmAssociate", [](TCustomForm& form) {
        dynamic_cast<TFrmAssociate&>(form).edAssoc->SetText("*.[dfm");
        dynamic_cast<TFrmAssociate&>(form).btnOK->Click();
    });
    Person.ExpectMessageBox("'*.[dfm' is an invalid mask*", IDOK);
    dialog->btnAddAssoc->Click();
    for (const auto& [list, button] : {std::pair{dialog->lbCheckinFiles, dialog->btnCheckinAdd},
                                       std::pair{dialog->lbWriteableFiles, dialog->btnAddWriteable}}) {
        Person.ExpectInputQuery("Enter the extension of the type you want to add", std::string("[a-"));
        Person.ExpectMessageBox("'[a-' is an invalid mask*", IDOK);
        button->Click();
        EXPECT_EQ(list->Items()->Count(), 0) << list->Name();
    }
    dialog->btnOK->Click();
    EXPECT_EQ(AssocValue(".pas"), "*.dfm");
    EXPECT_EQ(OptionsString("DontCheckIn"), "");
    EXPECT_EQ(OptionsString("WriteableFiles"), "");
}

TEST_F(TOptionsDialogTest, ARemovedExtensionLeavesTheRegistryAndTheFirstOneIsShown) {
    Associate(".pas", "*.dfm");
    Associate(".cpp", "*.h,*.dfm");
    auto dialog = Open();
    ASSERT_EQ(Entries(*dialog->cboxMainFiles->Items()), (std::vector<std::string>{".pas", ".cpp"}));
    // Saved again, the extensions keep their order.
    dialog->btnOK->Click();
    dialog = Open();
    ASSERT_EQ(Entries(*dialog->cboxMainFiles->Items()), (std::vector<std::string>{".pas", ".cpp"}));
    dialog->btnRemoveMain->Click();
    EXPECT_EQ(dialog->cboxMainFiles->Text(), ".cpp");
    EXPECT_EQ(Entries(*dialog->lbAssoc->Items()), (std::vector<std::string>{"*.h", "*.dfm"}));
    dialog->btnOK->Click();
    EXPECT_EQ(AssocValue(".pas"), "<absent>");
    EXPECT_EQ(AssocValue(".cpp"), "*.h,*.dfm");

    dialog = Open();
    dialog->btnRemoveMain->Click();
    EXPECT_EQ(dialog->cboxMainFiles->ItemIndex(), -1);
    EXPECT_EQ(dialog->lblFormExample->Caption(), "");
    EXPECT_FALSE(dialog->btnAddAssoc->Enabled());
    EXPECT_FALSE(dialog->lbAssoc->Enabled());
}

TEST_F(TOptionsDialogTest, DisablingAssociationsDisablesTheirControlsAndIsStored) {
    Associate(".pas", "*.dfm");
    auto dialog = Open();
    ASSERT_TRUE(dialog->chkbEnableAssoc->Checked());
    dialog->chkbEnableAssoc->Toggle();
    for (TControl* c : std::initializer_list<TControl*>{dialog->btnAddMain, dialog->btnRemoveMain, dialog->btnAddAssoc,
                                                        dialog->cboxMainFiles, dialog->lbAssoc})
        EXPECT_FALSE(c->Enabled()) << c->Name();
    dialog->btnOK->Click();
    TQBRAssocConfig config;
    EXPECT_TRUE(config.DisableAssociations());
    dialog = Open();
    EXPECT_FALSE(dialog->chkbEnableAssoc->Checked());
    EXPECT_FALSE(dialog->cboxMainFiles->Enabled());
}

// ---------------------------------------------------------------------------------------------
// Files

TEST_F(TOptionsDialogTest, FileMasksGetAStarBeforeALeadingDotAndStayAsTypedOtherwise) {
    const struct {
        const char* Typed;
        const char* Entry;
    } cases[] = {{".res", "*.res"}, {"~*.pas", "~*.pas"}, {"*.dcu", "*.dcu"}, {".res", "*.res"}};
    auto dialog = Open();
    for (const auto& c : cases) {
        for (TButton* button : {dialog->btnCheckinAdd, dialog->btnAddWriteable}) {
            Person.ExpectInputQuery("Enter the extension of the type you want to add", std::string(c.Typed));
            button->Click();
        }
        // The new entry, or the one that was there, is selected with its example.
        EXPECT_EQ(dialog->lbCheckinFiles->Items()->Get(dialog->lbCheckinFiles->ItemIndex()), c.Entry);
    }
    EXPECT_EQ(dialog->lblCheckInExample->Caption(), "Form1.res");
    const std::vector<std::string> expected{"*.res", "~*.pas", "*.dcu"};
    EXPECT_EQ(Entries(*dialog->lbCheckinFiles->Items()), expected);
    EXPECT_EQ(Entries(*dialog->lbWriteableFiles->Items()), expected);
    dialog->btnOK->Click();
    EXPECT_EQ(OptionsString("DontCheckIn"), "*.res,~*.pas,*.dcu");
    EXPECT_EQ(OptionsString("WriteableFiles"), "*.res,~*.pas,*.dcu");
}

TEST_F(TOptionsDialogTest, EditingAndRemovingFileMasks) {
    TQBRDontCheckIn{}.SetMasks(*[] {
        static TStringList l;
        l.SetCommaText("*.~*,*.dsk,*.p?s");
        return &l;
    }());
    TQBRWriteableFiles{}.SetMasks(*[] {
        static TStringList l;
        l.SetCommaText("*.dsk,*.cfg,*.res");
        return &l;
    }());
    auto dialog = Open();
    Pick(*dialog->lbCheckinFiles, "*.p?s");
    EXPECT_EQ(dialog->lblCheckInExample->Caption(), "Form1.pps");
    Person.ExpectInputQuery("Enter the extension of the type you want to add", std::string(".bak"));
    dialog->btnCheckinEdit->Click();
    EXPECT_EQ(Entries(*dialog->lbCheckinFiles->Items()), (std::vector<std::string>{"*.~*", "*.dsk", "*.bak"}));
    EXPECT_EQ(dialog->lblCheckInExample->Caption(), "Form1.bak");
    dialog->btnCheckinRemove->Click();
    EXPECT_EQ(Entries(*dialog->lbCheckinFiles->Items()), (std::vector<std::string>{"*.~*", "*.dsk"}));
    EXPECT_EQ(dialog->lblCheckInExample->Caption(), "");
    dialog->btnCheckinRemove->Click();
    EXPECT_EQ(dialog->lbCheckinFiles->Items()->Count(), 2);

    Pick(*dialog->lbWriteableFiles, "*.res");
    dialog->btnRemoveWriteable->Click();
    EXPECT_EQ(dialog->lbWriteableFiles->Items()->Get(dialog->lbWriteableFiles->ItemIndex()), "*.cfg");
    dialog->btnOK->Click();
    EXPECT_EQ(OptionsString("DontCheckIn"), "*.~*,*.dsk");
    EXPECT_EQ(OptionsString("WriteableFiles"), "*.dsk,*.cfg");
}

// ---------------------------------------------------------------------------------------------
// Providers

TEST_F(TOptionsDialogTest, ProvidersAreListedSortedWithTheirUserNamesAndTheDefault) {
    Providers.Install("Gamma");
    Providers.Install("Alpha");
    Providers.Install("Beta", true);
    TQBRProvidersConfig().SetProviderUserName("Gamma", "gus");
    auto dialog = Open();
    EXPECT_EQ(Entries(*dialog->lbProviders->Items()), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(dialog->lblDefaultProviderName->Caption(), "Beta");
    EXPECT_FALSE(dialog->edProviderUserName->Enabled());
    EXPECT_EQ(dialog->edProviderUserName->Text(), "<none>");
    Pick(*dialog->lbProviders, "Gamma");
    EXPECT_TRUE(dialog->edProviderUserName->Enabled());
    EXPECT_TRUE(dialog->btnSetDefaultProvider->Enabled());
    EXPECT_TRUE(dialog->btnProviderOptions->Enabled());
    EXPECT_EQ(dialog->edProviderUserName->Text(), "gus");
    // Leaving the field keeps the edit for its provider, and the next provider shows its own.
    dialog->edProviderUserName->SetText("gustav");
    dialog->edProviderUserNameExit(dialog->edProviderUserName);
    Pick(*dialog->lbProviders, "Alpha");
    EXPECT_EQ(dialog->edProviderUserName->Text(), "");
    dialog->btnOK->Click();
    EXPECT_EQ(UserNameOf("Gamma"), "gustav");
    EXPECT_EQ(UserNameOf("Alpha"), "<absent>");
    EXPECT_EQ(DefaultProviderKey(), TestSccProviders::ProviderKey("Beta"));
}

TEST_F(TOptionsDialogTest, TeamCoherenceAsDefaultOffersToDisableAssociations) {
    Providers.Install("Alpha", true);
    Providers.Install("TeamCoherence");
    for (int answer : {IDNO, IDYES}) {
        auto dialog = Open();
        Pick(*dialog->lbProviders, "TeamCoherence");
        Person.ExpectMessageBox("TeamCoherence File Groups*", [answer](const MSGBOXPARAMS& box) {
            EXPECT_EQ(box.lpszText,
                      "TeamCoherence File Groups mechanism may conflict with Quillbridge Associations.\r"
                      "It is recommended that you disable the Assoications feature in Quillbridge. Would you like "
                      "to that now?");
            EXPECT_EQ(box.dwStyle & 0xFF, 36u);
            EXPECT_EQ(box.dwContextHelpId, 72u);
            return answer;
        });
        dialog->btnSetDefaultProvider->Click();
        EXPECT_EQ(dialog->lblDefaultProviderName->Caption(), "TeamCoherence");
        EXPECT_EQ(dialog->chkbEnableAssoc->Checked(), answer == IDNO);
        EXPECT_EQ(dialog->btnAddMain->Enabled(), answer == IDNO);
    }
    // With associations off there is nothing to ask.
    auto dialog = Open();
    dialog->chkbEnableAssoc->Toggle();
    Pick(*dialog->lbProviders, "TeamCoherence");
    dialog->btnSetDefaultProvider->Click();
    EXPECT_EQ(Person.Pending(), 0u);
}

TEST_F(TOptionsDialogTest, ProviderOptionsAreTheProvidersDialogOrAMessage) {
    Providers.Install("Alpha", true);
    Providers.Install("Beta");
    const std::string beta = Providers.Install("Broken");
    Providers.Control("Alpha").SetAdvancedOptions(SCC_COMMAND_OPTIONS, true);
    std::rename(beta.c_str(), (beta + ".gone").c_str());
    StartProviderManager();
    const struct {
        const char* Provider;
        const char* Message;  // "" the provider's own dialog
    } cases[] = {{"Alpha", ""},
                 {"Beta", "The selected provider does not have provider-specific options"},
                 {"Broken", "The selected provider could not be loaded"}};
    for (const auto& c : cases) {
        auto dialog = Open();
        Pick(*dialog->lbProviders, c.Provider);
        if (*c.Message != 0) Person.ExpectMessageBox(c.Message, IDOK);
        dialog->btnProviderOptions->Click();
        EXPECT_EQ(Person.Pending(), 0u) << c.Provider;
    }
    const auto calls = Providers.Control("Alpha").CallsOf("SccGetCommandOptions");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().Command, SCC_COMMAND_OPTIONS);
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(TOptionsDialogTest, AUserNameIsSavedWithoutWriteAccessToTheMachine) {
    Providers.Install("Alpha", true);
    Providers.Install("Beta");
    configtest::MakeMachineReadOnly(Prefix());
    auto dialog = Open();
    Pick(*dialog->lbProviders, "Beta");
    dialog->edProviderUserName->SetText("bob");
    dialog->edProviderUserNameExit(dialog->edProviderUserName);
    // Choosing the default that is already the default is no change of the machine either.
    Pick(*dialog->lbProviders, "Alpha");
    dialog->btnSetDefaultProvider->Click();
    dialog->btnOK->Click();
    EXPECT_EQ(dialog->ModalResult(), mrOk);
    EXPECT_EQ(UserNameOf("Beta"), "bob");
    EXPECT_EQ(UserNameOf("Alpha"), "<absent>");
    EXPECT_TRUE(dialog->Changes().Contains(ocProviders));
}

TEST_F(TOptionsDialogTest, ASaveTheMachineRefusesKeepsTheDialogOpenWithItsEdits) {
    Providers.Install("Alpha", true);
    Providers.Install("Beta");
    configtest::MakeMachineReadOnly(Prefix());
    auto dialog = Open();
    dialog->chkbHideDisabledMenu->Toggle();
    dialog->chkbSynchOnOpen->Toggle();
    Pick(*dialog->lbProviders, "Beta");
    dialog->edProviderUserName->SetText("bob");
    dialog->btnSetDefaultProvider->Click();
    EXPECT_THROW(dialog->btnOK->Click(), ERegistryException);
    EXPECT_EQ(dialog->ModalResult(), mrNone);
    EXPECT_EQ(dialog->lblDefaultProviderName->Caption(), "Beta");
    EXPECT_EQ(dialog->UserNames().Get(1), "bob");
    // What came before the providers is in the settings already; the provider part is not.
    EXPECT_TRUE(Options().SyncOnOpen());
    EXPECT_EQ(UserNameOf("Beta"), "<absent>");
    EXPECT_EQ(DefaultProviderKey(), TestSccProviders::ProviderKey("Alpha"));

    // Pressed again once the machine allows it, everything is saved, and the menu change made by
    // the first attempt is still reported.
    std::remove((Prefix() + "/registry/HKLM.readonly").c_str());
    dialog->btnOK->Click();
    EXPECT_EQ(dialog->ModalResult(), mrOk);
    EXPECT_EQ(UserNameOf("Beta"), "bob");
    EXPECT_EQ(DefaultProviderKey(), TestSccProviders::ProviderKey("Beta"));
    EXPECT_EQ(dialog->Changes().Bits(), TOptionsChanges({ocMenuVisibility, ocProviders}).Bits());
}

}  // namespace
}  // namespace optionstest
