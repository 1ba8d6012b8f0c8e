// Advanced command options: the provider's own small dialog through the presenter.
#include "LocalScc.h"
#include "win/Presenter.h"

namespace {

bool HasOptions(SCCCOMMAND command) { return command == SCC_COMMAND_GET || command == SCC_COMMAND_CHECKOUT; }

// Asks the person; answers false when cancelled or when nobody can be asked.
bool AskOverwrite(SCCCOMMAND command, bool& overwrite) {
    std::string what = command == SCC_COMMAND_GET ? "Get" : "Check Out";
    std::string text = what + ": overwrite modified local files?\n\n" +
                       "A local file with changes of its own is normally left alone. With Yes it is replaced by the "
                       "repository version and your changes are kept as a backup beside it (name.qbrbak).\n\n" +
                       "Currently: " + (overwrite ? "Yes" : "No");
    int answer;
    try {
        answer = MessageBox(nullptr, text, std::string(kLocalSccName) + " - " + what + " Options",
                            MB_YESNOCANCEL | MB_ICONQUESTION);
    } catch (const std::exception&) {
        return false;
    }
    if (answer == IDYES)
        overwrite = true;
    else if (answer == IDNO)
        overwrite = false;
    else
        return false;
    return true;
}

}  // namespace

SCCRTN TLocalSccContext::GetCommandOptions(SCCCOMMAND command, SccCmdOpts* options) {
    if (!options) return HasOptions(command) ? SCC_I_ADV_SUPPORT : SCC_OK;
    if (!HasOptions(command)) return SCC_OK;
    auto* existing = static_cast<TLocalSccOptions*>(*options);
    if (existing) {
        // Only options this context made are edited; anything else is left alone.
        bool ours = false;
        for (auto& o : FOptions) ours = ours || o.get() == existing;
        if (!ours) return SCC_E_NONSPECIFICERROR;
        bool overwrite = existing->OverwriteModified;
        if (!AskOverwrite(command, overwrite)) return SCC_I_OPERATIONCANCELED;
        existing->OverwriteModified = overwrite;
        return SCC_OK;
    }
    auto made = std::make_unique<TLocalSccOptions>();
    made->Command = command;
    bool overwrite = false;
    if (!AskOverwrite(command, overwrite)) return SCC_I_OPERATIONCANCELED;
    made->OverwriteModified = overwrite;
    *options = made.get();
    FOptions.push_back(std::move(made));
    return SCC_OK;
}

const TLocalSccOptions* TLocalSccContext::OptionsFor(SccCmdOpts options, SCCCOMMAND command) const {
    // Only options this context made are trusted; a stray pointer is ignored.
    for (auto& o : FOptions)
        if (o.get() == options && o->Command == command) return o.get();
    return nullptr;
}
