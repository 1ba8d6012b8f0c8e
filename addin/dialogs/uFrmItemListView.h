#pragma once
// The dialog of every single file command: the candidate files in the virtual list view with a
// check box and their status, "Show Diff...", "Add...", the comment and "Keep checked out".
#include <memory>
#include <string>

#include "dialogs/KDLListView.h"
#include "dialogs/uFrmItemList.h"
#include "vcl/Dialogs.h"

class TFrmItemListView : public TFrmItemList {
    QBR_CLASS(TFrmItemListView, TFrmItemList)
public:
    explicit TFrmItemListView(TComponent* AOwner, IQBRProject* project = nullptr)
        : TFrmItemListView(AOwner, TFrmItemListView::ClassInfo, project) {}
    ~TFrmItemListView() override;
    static void DeclareProperties(TPropertyBuilder<TFrmItemListView>& p);
    // A new dialog for the target project (may be empty), loaded and created.
    static std::unique_ptr<TFrmItemListView> New(IQBRProject* project);

    void LoadState() override;
    void SaveState() override;
    void InitOptions() override;
    void FillList() override;
    bool IsItemChecked(int i) override;
    void SetItemChecked(int i, bool value) override;
    bool AllChecked() override;
    bool AnyChecked() override;
    void Confirm() override;
    void SelectItem(IQBRItem* item) override;

    virtual std::string GetComment();
    virtual bool CommentValid();
    virtual std::string GetDisplayName(IQBRItem* item);
    virtual std::string GetStatusText(IQBRItem* item);
    virtual void FillSubItems(IQBRItem* item, int i, TStrings* SubItems);

    void FormShow(TObject* Sender);
    void lvFileListItemDataNeeded(int PhysIndex, std::string& Caption, int16_t& ImageIndex, TStrings* SubItems);
    void lvFileListItemChecked(TObject* Sender, int DisplayIndex);
    void btnOtherClick(TObject* Sender);
    void acShowDiffUpdate(TObject* Sender);
    void acShowDiffExecute(TObject* Sender);
    void mmCommentKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void odOtherFilesShow(TObject* Sender);

    bool ShowDiffStatus() const { return FShowDiffStatus; }
    bool NeedsComment() const { return FNeedsComment; }

    TLabel* lblFiles = nullptr;
    TKDLListView* lvFileList = nullptr;
    TButton* btnDiff = nullptr;
    TButton* btnOther = nullptr;
    TPanel* pnlComment = nullptr;
    TLabel* lblComment = nullptr;
    TMemo* mmComment = nullptr;
    TOpenDialog* odOtherFiles = nullptr;
    TAction* acShowDiff = nullptr;

protected:
    TFrmItemListView(TComponent* AOwner, const TClassInfo& cls, IQBRProject* project);
    // Gives the item's associated entries of the list the row's ticked state (disabled rows keep
    // theirs).
    void PropagateCheck(int physIndex);

    bool FShowDiffStatus = false;
    bool FNeedsComment = false;
};

