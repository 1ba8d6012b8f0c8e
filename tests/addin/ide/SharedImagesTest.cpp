// The shared image module: the file-list dialogs and the editor's submenu draw from its one list.
#include <map>

#include "addin/commands/CommandsTestSupport.h"
#include "dialogs/uFrmItemListView.h"
#include "ide/QBRGlobalComponents.h"
#include "dialogs/KDLListView.h"
#include "vcl/Forms.h"
#include "win/Messages.h"

namespace {

class SharedImagesTest : public commandstest::CommandsTest {
protected:
    void SetUp() override { StartOnControlledDemo(); }
};

TEST_F(SharedImagesTest, EachRowOfTheFileListShowsTheImageOfItsStatus) {
    CheckOutToOther("Unit2.pas");
    ItemOf("DataMod.pas")->CheckOut("", nullptr);
    std::vector<TCanvasOp> drawn;
    Person.ExpectModal("Get Latest Version", [&](TCustomForm& form) {
        auto* list = dynamic_cast<TKDLListView*>(form.FindComponent("lvFileList"));
        ASSERT_NE(list, nullptr);
        list->Perform(WM_PAINT);
        drawn = list->Canvas()->Operations();
        form.SetModalResult(mrCancel);
    });
    GlobalFilesCommands->ExecuteCommand(SCC_COMMAND_GET, false, true);
    Person.Verify();

    // Each row's image follows its caption's row.
    std::map<std::string, int> imageOfRow;
    std::map<int, int> imageAtTop;
    for (const TCanvasOp& op : drawn)
        if (op.Kind == coDrawImage && op.Text == "imglImages") imageAtTop[op.Rect.Top] = op.ImageIndex;
    for (const TCanvasOp& op : drawn)
        if (op.Kind == coTextRect && imageAtTop.contains(op.Rect.Top)) imageOfRow.emplace(op.Text, imageAtTop[op.Rect.Top]);
    EXPECT_EQ(imageOfRow["Unit2.pas"], 8);
    EXPECT_EQ(imageOfRow["Unit1.pas"], 7);
    EXPECT_EQ(imageOfRow["DataMod.pas"], 9);
}

}  // namespace
