#pragma once
// The base of every window of the add-in: the placement is remembered per form in the registry,
// a right click on a control with a help context offers "What's This?" help from the product's
// help file, interactive resizing keeps the minimum size, and the hint manager may customise the
// tool tips of its controls.
//
// Create descendants with NewForm<T> (or call AfterConstruction): the state is loaded there,
// once the whole object exists, so that the descendants' LoadState runs.
#include <memory>
#include <string>

#include "rtl/SysUtils.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"

class TCustomListView;
class TWindowConfig;

class TQBRForm : public TForm {
    QBR_CLASS(TQBRForm, TForm)
public:
    explicit TQBRForm(TComponent* AOwner) : TQBRForm(AOwner, TQBRForm::ClassInfo) {}
    ~TQBRForm() override;
    static void DeclareProperties(TPropertyBuilder<TQBRForm>& p);

    // Loads the state (LoadState), then marks the form constructed, then runs OnCreate.
    void AfterConstruction() override;

    virtual void LoadState();
    virtual void SaveState();
    virtual bool CustomizeHint(std::string& HintStr, bool& CanShow, THintInfo& HintInfo);

    void FormContextPopup(TObject* Sender, TPoint MousePos, bool& Handled);
    void WhatsThisClick(TObject* Sender);

    TWindowConfig* WindowConfig() const { return FWindowConfig.get(); }
    bool Constructed() const { return FConstructed; }
    TPopupMenu* pmWhatsThis = nullptr;
    TMenuItem* WhatsThis = nullptr;

protected:
    // Descendants pass their class for their form texts (read after this class's).
    TQBRForm(TComponent* AOwner, const TClassInfo& cls);
    // Saves the state once: the most derived destructor calls it first, while its members exist.
    void SaveStateOnce();
    // A component of the form text by name; a missing one is a programming error.
    template <class T>
    void FindDesigned(T*& field, const char* name) {
        field = dynamic_cast<T*>(FindComponent(name));
        QBR_ASSERT(field != nullptr, ClassName() + " has no " + name);
    }
    // The widths of a list view's columns under the form's window key ("ColumnWidth" + index),
    // the current widths as defaults; saved only while the list's window exists, since only then
    // do its widths say what the user left.
    void LoadColumnWidths(TCustomListView& list);
    void SaveColumnWidths(TCustomListView& list);
    void WndProc(TMessage& Message) override;

private:
    std::unique_ptr<TWindowConfig> FWindowConfig;
    bool FConstructed = false;
    bool FStateSaved = false;
};

// The product's hint window class and what the hint manager needs of forms; set by the hint
// manager when it exists (nullptr: the application's own).
extern const TClassInfo* QBRHintWindowClass;
