// qbr-reg: imports and exports .reg files on the registry of the prefix that QBR_PREFIX names.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "RegFile.h"
#include "win/Prefix.h"

namespace {

const char* const Usage =
    "usage: qbr-reg import FILE\n"
    "       qbr-reg export FILE [KEY]\n"
    "       qbr-reg --help\n";

const char* const Help =
    "Imports and exports registry keys in the .reg text format, on the registry of the\n"
    "environment prefix ($QBR_PREFIX; default the user's data folder + /quillbridge).\n"
    "\n"
    "  import FILE        applies FILE: creates [KEY]s, deletes [-KEY]s with everything below\n"
    "                     them, sets \"name\"=value lines and deletes \"name\"=- values. The whole\n"
    "                     file is checked first; a syntax error changes nothing.\n"
    "  export FILE [KEY]  writes KEY (for example HKEY_CURRENT_USER\\Software\\Brenwick) with all\n"
    "                     its subkeys, or both roots when KEY is left out, in the\n"
    "                     \"Windows Registry Editor Version 5.00\" format, as UTF-8.\n"
    "\n"
    "FILE may be - for standard input or output. Roots: HKEY_CURRENT_USER (HKCU) and\n"
    "HKEY_LOCAL_MACHINE (HKLM). Files may be version 5 or REGEDIT4, UTF-8 or UTF-16LE.\n"
    "\n"
    "Exit status: 0 on success, 1 when the file or the registry fails, 2 for a wrong command line.\n";

std::string ReadAll(const std::string& fileName) {
    if (fileName == "-") return std::string(std::istreambuf_iterator<char>(std::cin), {});
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw ERegFileError("cannot read " + fileName + ": " + std::strerror(errno));
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::string& fileName, const std::string& text) {
    if (fileName == "-") {
        std::cout << text << std::flush;
        return;
    }
    // Written beside the target and renamed, so a failed export leaves no half file behind.
    const std::string temp = fileName + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw ERegFileError("cannot write " + fileName + ": " + std::strerror(errno));
        out << text;
        out.flush();
        if (!out) {
            std::remove(temp.c_str());
            throw ERegFileError("cannot write " + fileName);
        }
    }
    if (std::rename(temp.c_str(), fileName.c_str()) != 0) {
        const int err = errno;
        std::remove(temp.c_str());
        throw ERegFileError("cannot write " + fileName + ": " + std::strerror(err));
    }
}

int Export(const std::string& fileName, const char* keyName) {
    std::string text = RegFileHeader();
    if (keyName) {
        std::string name = keyName;
        const std::size_t sep = name.find('\\');
        HKEY root = RegRootFromName(name.substr(0, sep));
        if (!root) throw ERegFileError("unknown root key '" + name.substr(0, sep) + "' in " + name);
        // The file names the root in full, whichever spelling was given.
        text += ExportRegKey(root, sep == std::string::npos ? std::string() : name.substr(sep + 1));
    } else {
        text += ExportRegKey(HKEY_LOCAL_MACHINE, "");
        text += ExportRegKey(HKEY_CURRENT_USER, "");
    }
    WriteAll(fileName, text);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << Usage << "\n" << Help;
        return 0;
    }
    const std::string command = argc >= 2 ? argv[1] : "";
    const bool import = command == "import" && argc == 3;
    const bool exportCmd = command == "export" && (argc == 3 || argc == 4);
    if (!import && !exportCmd) {
        std::cerr << "qbr-reg: " << (command.empty() ? "no command given" : "wrong arguments for '" + command + "'")
                  << "\n"
                  << Usage;
        return 2;
    }
    try {
        if (import) {
            const std::string fileName = argv[2];
            ApplyRegChanges(ParseRegFile(ReadAll(fileName), fileName), fileName);
            return 0;
        }
        return Export(argv[2], argc == 4 ? argv[3] : nullptr);
    } catch (const std::exception& e) {
        std::cerr << "qbr-reg: " << e.what() << "\n";
        return 1;
    }
}
