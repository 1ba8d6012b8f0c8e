#pragma once
// The general commands of the menu: the options dialog with what its changes mean for the
// running services, the help file's contents and the about box.
#include "model/QBRTypes.h"

class TQBRCommandsImpl : public TInterfaced<IQBRCommands> {
public:
    // Shows the options dialog; after OK the services catch up with the changed options (key
    // binding, menu visibility, providers, provider messages, in that order) and the settings
    // are saved. Cancel changes nothing.
    void ShowOptions() override;
    // The contents of the product's help file through the IDE's help, owned by its main window.
    void ShowHelpContents() override;
    void ShowAbout() override;
};
