// qbr-ide: the reference IDE at the command line. Runs a script of commands, or reads them at a
// prompt, against an IDE with its windows and the add-ins of the Experts key.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Session.h"
#include "win/CommandLine.h"
#include "win/Prefix.h"

namespace {

const char* const Usage = "usage: qbr-ide [--script FILE] [--ide delphi|cbuilder] [--prefix DIR] [FILE...] [-- IDE-SWITCH...]\n";

void PrintHelp() {
    std::cout << Usage
              << "\nStarts the reference IDE (Delphi 6 or C++Builder 6 style) with the add-ins registered under\n"
                 "its Experts key in the environment prefix, opens the FILEs, then runs commands from the\n"
                 "script (--script FILE, - for standard input) or from the prompt. Message boxes, dialogs and\n"
                 "pop-up menus are shown as text and answered by the next line (\"answer yes\", \"set FileName\n"
                 "x.dpr\", \"click OK\", \"choose Check In\") or in advance (expect box \"Would you like*\" yes).\n"
                 "After each command the notifications the IDE sent, new messages and exception reports are\n"
                 "printed.\n\n"
                 "Options:\n"
                 "  --script FILE     run the commands of FILE and end (exit status 1 at the first failure)\n"
                 "  --keep-going      with --script: report failures and go on\n"
                 "  --ide NAME        delphi (default) or cbuilder\n"
                 "  --prefix DIR      the environment prefix (default $QBR_PREFIX, else the user's data\n"
                 "                    folder + /quillbridge); qbr-setup prepares it\n"
                 "  --no-addins       do not load the add-ins\n"
                 "  -- SWITCH...      the IDE's own command line, which add-ins read (e.g. -- -QbrOff)\n"
                 "  --help            this text\n\n"
                 "Commands:\n"
              << TIdeSession::HelpText()
              << "\nIn a window shown modally: set CONTROL VALUE, click CONTROL, tick CHECKBOX [on|off],\n"
                 "tick|untick|select LIST ROW... (a row by caption or @N), space LIST, keys KEYS (into the\n"
                 "focused control), whats-this CONTROL (a right click), pick LIST ITEM (also a page of a\n"
                 "page control), hotkey CONTROL SHORTCUT (into a hot-key field: Ctrl+Alt+I), leave CONTROL\n"
                 "(Tab out of it: its exit event runs), ok, cancel, show, expect ...\n"
              << "\nExit status: 0 when every command succeeded, 1 when one failed or an expected window\n"
                 "never came, 2 for a wrong command line.\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    TSessionOptions options;
    std::string script;
    std::vector<std::string> files;
    std::vector<std::string> ideArgs{argv[0]};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) {
                std::cerr << "qbr-ide: " << a << " needs a value\n" << Usage;
                std::exit(2);
            }
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            PrintHelp();
            return 0;
        } else if (a == "--script") {
            script = value();
        } else if (a == "--keep-going") {
            options.StopOnError = false;
        } else if (a == "--ide") {
            const std::string v = value();
            if (v == "delphi") options.Kind = ikDelphi;
            else if (v == "cbuilder" || v == "c++builder") options.Kind = ikCBuilder;
            else {
                std::cerr << "qbr-ide: unknown IDE " << v << " (delphi or cbuilder)\n";
                return 2;
            }
        } else if (a == "--prefix") {
            setenv("QBR_PREFIX", value().c_str(), 1);
        } else if (a == "--no-addins") {
            options.LoadAddIns = false;
        } else if (a == "--") {
            ideArgs.insert(ideArgs.end(), args.begin() + static_cast<long>(i) + 1, args.end());
            break;
        } else if (a.size() > 1 && a[0] == '-') {
            std::cerr << "qbr-ide: unknown option " << a << "\n" << Usage;
            return 2;
        } else {
            files.push_back(a);
        }
    }
    SetCommandLineArgs(ideArgs);
    // Line by line, so that the output interleaves with what libraries write to stderr.
    std::cout << std::unitbuf;

    std::unique_ptr<TCommandSource> source;
    if (script.empty()) {
        // At the prompt a failure is shown and the session goes on.
        source = std::make_unique<TPromptSource>();
        options.StopOnError = false;
    } else if (script == "-") {
        std::stringstream text;
        text << std::cin.rdbuf();
        source = std::make_unique<TScriptSource>("stdin", text.str());
    } else {
        std::ifstream in(script, std::ios::binary);
        if (!in) {
            std::cerr << "qbr-ide: cannot read " << script << "\n";
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        source = std::make_unique<TScriptSource>(script, text.str());
    }
    try {
        TIdeSession session(*source, std::cout, options);
        bool opened = true;
        for (const std::string& f : files) {
            std::cout << "> open " << QuoteWord(f) << "\n";
            try {
                session.Execute("open " + QuoteWord(f));
            } catch (const std::exception& e) {
                std::cout << "error: " << e.what() << "\n";
                opened = false;
            }
            session.Report();
        }
        if (!opened && !script.empty() && options.StopOnError) return 1;
        if (source->Interactive()) std::cout << "prefix " << EnvironmentPrefix() << "; type help for the commands\n";
        const int code = session.Run();
        return opened ? code : 1;
    } catch (const std::exception& e) {
        std::cerr << "qbr-ide: " << e.what() << "\n";
        return 1;
    }
}
