#include "MessageView.h"

#include "rtl/SysUtils.h"

QBR_IMPLEMENT_CLASS(TMessageViewForm);

TMessageViewForm::TMessageViewForm(TComponent* AOwner) : TForm(AOwner) {
    SetName("MessageViewForm");
    SetCaption("Messages");
    SetPosition(poDesigned);
    SetBounds(200, 560, 600, 150);
    FList = new TListBox(this);
    FList->SetName("MessageList");
    FList->SetParent(this);
    FList->SetAlign(alClient);
    AddGroup("Build");
    FShown = "Build";
}

TMessageViewForm::~TMessageViewForm() {
    DoDestroy();
    Destroying();
    DestroyComponents();
}

TMessageViewForm::TGroup* TMessageViewForm::Find(const std::string& name) {
    for (TGroup& g : FGroups)
        if (SameText(g.Name, name)) return &g;
    return nullptr;
}

const TMessageViewForm::TGroup* TMessageViewForm::Find(const std::string& name) const {
    return const_cast<TMessageViewForm*>(this)->Find(name);
}

std::vector<std::string> TMessageViewForm::Groups() const {
    std::vector<std::string> out;
    for (const TGroup& g : FGroups) out.push_back(g.Name);
    return out;
}

bool TMessageViewForm::HasGroup(const std::string& name) const { return Find(name) != nullptr; }

void TMessageViewForm::AddGroup(const std::string& name) {
    if (!Find(name)) FGroups.push_back({name, {}});
}

void TMessageViewForm::AddTitleMessage(const std::string& text, const std::string& group) {
    AddGroup(group);
    Find(group)->Lines.push_back(text);
    ShowGroup(group);
}

void TMessageViewForm::ClearGroup(const std::string& group) {
    if (TGroup* g = Find(group)) g->Lines.clear();
    Refill();
}

std::vector<std::string> TMessageViewForm::Lines(const std::string& group) const {
    const TGroup* g = Find(group);
    return g ? g->Lines : std::vector<std::string>();
}

void TMessageViewForm::ShowGroup(const std::string& group) {
    if (const TGroup* g = Find(group)) FShown = g->Name;
    Refill();
}

void TMessageViewForm::Refill() {
    FList->Items()->Clear();
    if (const TGroup* g = Find(FShown))
        for (const std::string& line : g->Lines) FList->Items()->Add(line);
}

void TMessageViewForm::Describe(TControlDescription& d) const {
    inherited::Describe(d);
    std::string tabs;
    for (const TGroup& g : FGroups) {
        if (!tabs.empty()) tabs += " | ";
        tabs += SameText(g.Name, FShown) ? "[" + g.Name + "]" : g.Name;
    }
    d.Notes.push_back("groups: " + tabs);
}
