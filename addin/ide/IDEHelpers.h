#pragma once
// The add-in's only road to the IDE: one accessor per Open Tools service (TIDE), and the
// questions and small file actions built on them (TIDEHelper), with the IDE's quirks handled here
// once. Neither holds state; a question the IDE cannot answer yields an empty reference or an
// empty string, never an error.
#include <string>

#include "ota/ToolsAPI.h"

class TCustomForm;

class TIDE {
public:
    TIDE() = delete;
    // Each asks BorlandIDEServices for the interface; empty when the IDE does not offer it.
    static TComPtr<IOTAActionServices> ActionServices();
    static TComPtr<IOTAEditorServices> EditorServices();
    static TComPtr<IOTAModuleServices> ModuleServices();
    static TComPtr<IOTAMessageServices> MessageServices();
    static TComPtr<INTAServices> NTAServices();
    static TComPtr<IOTAKeyboardServices> KeyboardServices();
    static TComPtr<IOTAServices> OTAServices();
};

class TIDEHelper {
public:
    TIDEHelper() = delete;

    // The current module and its current editor.
    static std::string GetCurrentFileName();
    static std::string GetCurrentModuleFileName();
    static TComPtr<IOTAEditor> GetCurrentEditor();
    // The edit buffer the user types into.
    static std::string GetTopBufferFileName();

    // The first open project group.
    static TComPtr<IOTAProjectGroup> GetProjectGroup();
    // The group's active project; the first open project when there is no group or the group
    // fails to answer.
    static TComPtr<IOTAProject> GetCurrentProject();
    static std::string GetCurrentProjectFileName();

    // The module whose file name is fileName. The IDE may resolve a file to a module of another
    // name (the main file of a form or header); then only a module named exactly so counts.
    static TComPtr<IOTAModule> FindFileModule(const std::string& fileName);
    static TComPtr<IOTAProject> FindFileProject(const std::string& fileName);
    static TComPtr<IOTAEditor> FindModuleFileEditor(IOTAModule* module, const std::string& fileName);
    // The editor showing fileName in its own module, in the module of the same name with ".cpp"
    // (a header), or in any open module.
    static TComPtr<IOTAEditor> FindFileEditor(const std::string& fileName);
    // The module's file editor at index. The IDE at times fails with an access violation for an
    // index; then the next index is asked, and none when that fails too.
    static TComPtr<IOTAEditor> GetModuleFileEditor(IOTAModule* module, int index);
    // The first form / source editor of the module; a null module is an assertion failure.
    static TComPtr<IOTAFormEditor> GetFormEditor(IOTAModule* module);
    static TComPtr<IOTASourceEditor> GetSourceEditor(IOTAModule* module);
    // The open projects that own the module.
    static int GetModuleOwnerCount(IOTAModule* module);
    static TComPtr<IOTAModule> GetModuleOwner(IOTAModule* module, int index);

    // The IDE's type-library editor window; nullptr.
    static TCustomForm* FindTypeLibEditForm();

    // Brings the file's editor to the front; with onlyIfViewed a source editor without edit
    // views stays as it is.
    static void ShowFileEditor(const std::string& fileName, bool onlyIfViewed);
    // The same, after bringing the main file of the module to the front when fileName is one of
    // its secondary files (a form, a header).
    static void ShowFileWithModule(const std::string& fileName, bool onlyIfViewed);
    // The IDE's answer; false when it offers no file actions.
    static bool SaveToDisk(const std::string& fileName);
    // Reads the file's module again, with the screen frozen meanwhile. A file gone from disk is
    // closed instead; any other failure propagates after the buffer's read-only flag has been
    // set to the file's.
    static void ReloadFromDisk(const std::string& fileName);
    // Closes and opens again a type library, which the IDE cannot reload; the generated unit is
    // closed again when nothing of the library was on the screen before.
    static void ReloadTypeLibModule(IOTAModule* typeLibModule);
    static void SetBufferReadOnly(const std::string& fileName, bool readOnly);
};
