#pragma once
// The IDE's message view ("TMessageViewForm"): messages in named groups, one group shown at a
// time, as tabs.
#include <string>
#include <vector>

#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

class TMessageViewForm : public TForm {
    QBR_CLASS(TMessageViewForm, TForm)
public:
    explicit TMessageViewForm(TComponent* AOwner);
    ~TMessageViewForm() override;

    // Groups in the order they were added; "Build" exists from the start.
    std::vector<std::string> Groups() const;
    bool HasGroup(const std::string& name) const;
    // Adds a group (nothing when it exists, letter case ignored).
    void AddGroup(const std::string& name);
    // Appends a line to the group (created when missing) and shows the group.
    void AddTitleMessage(const std::string& text, const std::string& group);
    void ClearGroup(const std::string& group);
    // Lines of a group; empty for an unknown one.
    std::vector<std::string> Lines(const std::string& group) const;
    const std::string& ShownGroup() const { return FShown; }
    void ShowGroup(const std::string& group);
    TListBox* List() const { return FList; }

    void Describe(TControlDescription& d) const override;

private:
    struct TGroup {
        std::string Name;
        std::vector<std::string> Lines;
    };
    TGroup* Find(const std::string& name);
    const TGroup* Find(const std::string& name) const;
    void Refill();
    std::vector<TGroup> FGroups;
    std::string FShown;
    TListBox* FList = nullptr;
};
