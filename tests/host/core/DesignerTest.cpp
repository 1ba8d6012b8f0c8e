// The form designer: forms read from their text, inherited forms, references between forms,
// and reloads that can fail.
#include "HostTestSupport.h"
#include "vcl/ComCtrls.h"
#include "vcl/StdCtrls.h"

using namespace hosttest;

class Designer : public HostTest {
protected:
    THostFormEditor* Form(const std::string& file) { return Ide.FindModule(Demo(file))->FormEditor(); }
    // A data module with a table, and a form whose data source refers to it; neither class is
    // one the class library knows.
    void WriteDataForms() {
        qbrtest::WriteFile(Demo("Orders.pas"), "unit Orders;\ninterface\ntype\n  TOrdersData = class(TDataModule)\n  end;\nimplementation\nend.\n");
        qbrtest::WriteFile(Demo("Orders.dfm"),
                           "object OrdersData: TOrdersData\n  Left = 10\n  Top = 20\n  object Table1: TTable\n    TableName = 'ORDERS'\n"
                           "    Active = True\n  end\nend\n");
        qbrtest::WriteFile(Demo("Customer.pas"), "unit Customer;\ninterface\ntype\n  TCustomerForm = class(TForm)\n  end;\nimplementation\nend.\n");
        qbrtest::WriteFile(Demo("Customer.dfm"),
                           "object CustomerForm: TCustomerForm\n  Left = 5\n  Top = 6\n  object DataSource1: TDataSource\n"
                           "    DataSet = OrdersData.Table1\n  end\nend\n");
    }
};

TEST_F(Designer, AFormIsReadIntoComponentsOfItsOwnClass) {
    Driver.OpenFile("Unit1.pas");
    THostFormEditor* fe = Form("Unit1.pas");
    ASSERT_NE(fe, nullptr);
    EXPECT_EQ(fe->GetFileName(), Demo("Unit1.dfm"));
    TComponent* root = fe->Root();
    EXPECT_EQ(root->ClassName(), "TForm1");
    EXPECT_TRUE(root->InheritsFrom(&TForm::ClassInfo));
    EXPECT_EQ(fe->DesignForm()->Left(), 192);
    EXPECT_EQ(fe->DesignForm()->Top(), 114);
    auto* button = dynamic_cast<TButton*>(root->FindComponent("Button1"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Caption(), "&Check In");
    // a class the library does not know is kept with its properties
    auto* speed = dynamic_cast<TDesignComponent*>(root->FindComponent("SpeedButton1"));
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->ClassName(), "TSpeedButton");
    EXPECT_EQ(fe->FindComponent("SpeedButton1")->GetComponentType(), "TSpeedButton");
    EXPECT_EQ(fe->GetRootComponent()->GetName(), "Form1");
    TComPtr<INTAComponent> native;
    ASSERT_TRUE(fe->FindComponent("Memo1").Supports(native));
    EXPECT_EQ(native->GetComponent(), root->FindComponent("Memo1"));
}

TEST_F(Designer, AnInheritedFormOpensItsAncestorAndDescendsFromIt) {
    Driver.OpenFile("Unit2.pas");
    ASSERT_NE(Ide.FindModule(Demo("Unit1.pas")), nullptr);  // opened first, for the ancestor's form
    EXPECT_EQ(Ide.Module(0)->ModuleFileName(), Demo("Unit1.pas"));
    TComponent* form1 = Form("Unit1.pas")->Root();
    TComponent* form2 = Form("Unit2.pas")->Root();
    EXPECT_EQ(form2->Name(), "Form2");
    EXPECT_TRUE(form2->InheritsFrom(form1->ClassType()));
    EXPECT_FALSE(form1->InheritsFrom(form2->ClassType()));
    // inherited components with the descendant's changes, and its own
    EXPECT_EQ(dynamic_cast<TButton*>(form2->FindComponent("Button1"))->Caption(), "Check &Out");
    EXPECT_EQ(dynamic_cast<TButton*>(form1->FindComponent("Button1"))->Caption(), "&Check In");
    EXPECT_NE(form2->FindComponent("Edit1"), nullptr);
    EXPECT_NE(form2->FindComponent("Button2"), nullptr);
    EXPECT_EQ(Ide.DependentOf(form1), "Form2 (" + Demo("Unit2.pas") + ")");
    EXPECT_EQ(Ide.DependentOf(form2), "");
}

TEST_F(Designer, ReferencesToAnotherFormAreLinkableAndMakeItDepend) {
    Driver.OpenFile("Unit1.pas");
    Driver.OpenFile("DataMod.pas");  // after the form that refers to it
    TComponent* dm = Form("DataMod.pas")->Root();
    TComponent* form1 = Form("Unit1.pas")->Root();
    auto* list = dynamic_cast<TListView*>(form1->FindComponent("ListView1"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(GetPropInfo(list, "SmallImages"), nullptr);
    EXPECT_EQ(GetObjectProp(list, *GetPropInfo(list, "SmallImages")), dm->FindComponent("ImageList1"));
    EXPECT_EQ(Ide.DependentOf(dm), "Form1 (" + Demo("Unit1.pas") + ")");
    // the designer of Form1 may link to DataModule1 and its components, not to its own
    TComPtr<IDesigner> designer = Form("Unit1.pas")->GetFormDesigner();
    EXPECT_TRUE(designer->IsComponentLinkable(dm));
    EXPECT_TRUE(designer->IsComponentLinkable(dm->FindComponent("ActionList1")));
    EXPECT_FALSE(designer->IsComponentLinkable(form1->FindComponent("Edit1")));
    EXPECT_FALSE(designer->IsComponentLinkable(nullptr));
    // closing the data module leaves no stale reference (the form is read again without it);
    // opening it again links again
    Driver.Close("DataMod.pas", true);
    list = dynamic_cast<TListView*>(Form("Unit1.pas")->Root()->FindComponent("ListView1"));
    EXPECT_EQ(GetObjectProp(list, *GetPropInfo(list, "SmallImages")), nullptr);
    Driver.OpenFile("DataMod.pas");
    dm = Form("DataMod.pas")->Root();
    list = dynamic_cast<TListView*>(Form("Unit1.pas")->Root()->FindComponent("ListView1"));
    EXPECT_EQ(GetObjectProp(list, *GetPropInfo(list, "SmallImages")), dm->FindComponent("ImageList1"));
    // a data module is designed in a frame of its own
    EXPECT_EQ(Form("DataMod.pas")->GetFormDesigner()->GetForm()->Left(), 285);
}

TEST_F(Designer, UnknownClassesPublishTheirReferences) {
    WriteDataForms();
    Driver.OpenFile("Customer.pas");  // the data module is not open yet
    auto dataSet = [&]() -> TObject* {
        auto* source = dynamic_cast<TDesignComponent*>(Form("Customer.pas")->Root()->FindComponent("DataSource1"));
        EXPECT_NE(source, nullptr);
        const TPropInfo* prop = source ? GetPropInfo(source, "DataSet") : nullptr;
        EXPECT_TRUE(prop && prop->Kind == tkClass);
        return prop ? GetObjectProp(source, *prop) : nullptr;
    };
    EXPECT_EQ(dataSet(), nullptr);
    Driver.OpenFile("Orders.pas");
    TComponent* orders = Form("Orders.pas")->Root();
    EXPECT_EQ(dataSet(), orders->FindComponent("Table1"));
    EXPECT_EQ(Ide.DependentOf(orders), "CustomerForm (" + Demo("Customer.pas") + ")");
    Driver.Close("Orders.pas", true);
    EXPECT_EQ(dataSet(), nullptr);
    // the component's own data is written back as it was read
    Driver.ChangeForm("Customer.pas", "", "Caption", "'Customers'");
    Driver.Save("Customer.pas");
    EXPECT_NE(qbrtest::ReadFile(Demo("Customer.dfm")).find("DataSet = OrdersData.Table1"), std::string::npos);
}

TEST_F(Designer, ReloadIsRefusedWhileAnotherOpenFormDependsOnTheForm) {
    WriteDataForms();
    Driver.OpenFile("Orders.pas");
    Driver.OpenFile("Customer.pas");
    auto tryReload = [&] {
        try {
            Driver.Reload("Orders.pas");
            return std::string();
        } catch (const EHostError& e) {
            return e.Message();
        }
    };
    EXPECT_EQ(tryReload(), "Cannot reload " + Demo("Orders.dfm") + ": the open form CustomerForm (" + Demo("Customer.pas") +
                               ") depends on it. Close it first");
    Driver.Close("Customer.pas", true);
    qbrtest::WriteFile(Demo("Orders.dfm"), "object OrdersData: TOrdersData\n  Left = 77\nend\n");
    EXPECT_EQ(tryReload(), "");
    EXPECT_EQ(Form("Orders.pas")->FormLeft(), 77);
    EXPECT_EQ(Form("Orders.pas")->Root()->FindComponent("Table1"), nullptr);
}

TEST_F(Designer, AFailedReloadKeepsTheModuleAsItWas) {
    Driver.OpenFile("DataMod.pas");
    Driver.ChangeForm("DataMod.pas", "actRefresh", "Caption", "'Changed'");
    qbrtest::WriteFile(Demo("DataMod.dfm"), "object DataModule1: TDataModule1\n  Left = \nend\n");
    qbrtest::WriteFile(Demo("DataMod.pas"), "unit DataMod; // changed\n");
    EXPECT_THROW(Driver.Reload("DataMod.pas"), EHostError);
    THostModule* m = Ide.FindModule(Demo("DataMod.pas"));
    EXPECT_TRUE(m->IsModified());
    EXPECT_EQ(m->SourceEditor()->GetText().substr(0, 14), "unit DataMod;\r");  // the source was not read either
    auto* action = m->FormEditor()->Root()->FindComponent("actRefresh");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(GetStrProp(action, "Caption"), "Changed");
    // through the action services the failure is raised to the caller
    TComPtr<IOTAActionServices> actions = IDEServiceOf<IOTAActionServices>();
    EXPECT_THROW(actions->ReloadFile(Demo("DataMod.pas")), EHostError);
    EXPECT_FALSE(actions->ReloadFile(Demo("NotOpen.pas")));
}

TEST_F(Designer, SelectionAndSavingChanges) {
    Driver.OpenFile("Unit1.pas");
    THostFormEditor* fe = Form("Unit1.pas");
    Driver.SelectComponent("Unit1.pas", "Edit1");
    Driver.SelectComponent("Unit1.pas", "button1", true);
    ASSERT_EQ(fe->GetSelCount(), 2);
    EXPECT_EQ(fe->GetSelComponent(1)->GetName(), "Button1");
    fe->FindComponent("Memo1")->Select(false);
    EXPECT_EQ(fe->SelectedNames(), std::vector<std::string>{"Memo1"});
    EXPECT_THROW(Driver.SelectComponent("Unit1.pas", "Nothing"), EHostError);

    Driver.ChangeForm("Unit1.pas", "Button1", "Caption", "'Commit'");
    Driver.MoveForm("Unit1.pas", 10, 11);
    EXPECT_TRUE(fe->GetModified());
    EXPECT_TRUE(Driver.Save("Unit1.pas"));
    TDfmObject saved = ParseDfmFile(Demo("Unit1.dfm"));
    EXPECT_EQ(saved.FindChild("Button1")->FindProperty("Caption")->Value.Str, "Commit");
    EXPECT_EQ(saved.FindProperty("Left")->Value.Int, 10);
    EXPECT_NE(saved.FindChild("SpeedButton1")->FindProperty("Glyph.Data"), nullptr);  // data kept as it was
    EXPECT_THROW(Driver.ChangeForm("Unit1.pas", "Nothing", "Caption", "'x'"), EHostError);
}

TEST_F(Designer, OpeningAnUnparsableFormFailsAndLeavesNothingOpen) {
    qbrtest::WriteFile(Demo("DataMod.dfm"), "object DataModule1: TDataModule1\n  Left = 1\n");
    try {
        Driver.OpenFile("DataMod.pas");
        ADD_FAILURE();
    } catch (const EHostError& e) {
        EXPECT_NE(e.Message().find("Error reading form " + Demo("DataMod.dfm")), std::string::npos) << e.Message();
    }
    EXPECT_EQ(Ide.ModuleCount(), 0);
}
