#pragma once
// The synchronisation dialog: the list dialog with each row's proposed action (Get, Check In,
// Add), a comment required only when a ticked row is to be checked in, and no "Add...".
#include <memory>
#include <string>

#include "dialogs/uFrmItemListView.h"

// The "Action" column's text of a command kind 0, 2 or 4.
std::string SyncActionText(int command);
// The status column's text of a synchronisation row.
std::string SyncStatusText(IQBRItem* item);
// Whether a row starts ticked: a Get over local edits (the file writeable and different) must be
// the user's own choice.
bool SyncStartsTicked(IQBRItem* item);

class TFrmItemListViewSync : public TFrmItemListView {
    QBR_CLASS(TFrmItemListViewSync, TFrmItemListView)
public:
    explicit TFrmItemListViewSync(TComponent* AOwner, IQBRProject* project = nullptr);
    ~TFrmItemListViewSync() override;
    // A new dialog for the project, loaded and created.
    static std::unique_ptr<TFrmItemListViewSync> New(IQBRProject* project);

    // Tells the user the project is already in step and answers false.
    bool ShowWhenEmpty() override;
    bool CommentValid() override;
    void FillSubItems(IQBRItem* item, int i, TStrings* SubItems) override;
    // Ticks every row but the gets over local edits.
    void CheckProposed();
};
