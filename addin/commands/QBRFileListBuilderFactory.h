#pragma once
// Makes the list builder of each kind of file list. Callers query IQBRCommandListBuilder or
// IQBRSingleFileListBuilder for SetCommand and SetItem where the builder offers them.
#include "model/QBRTypes.h"

class TQBRFileListBuilderFactory {
public:
    TQBRFileListBuilderFactory() = delete;
    // The project's files (and extra files) that the command may take.
    static TComPtr<IQBRListBuilder> CreateAllFilesBuilder();
    // Those of them that differ from the repository.
    static TComPtr<IQBRListBuilder> CreateDiffFilesBuilder();
    // The project's files that may be added.
    static TComPtr<IQBRListBuilder> CreateAddFilesBuilder();
    // One item and its associated files.
    static TComPtr<IQBRListBuilder> CreateSingleFileBuilder();
    // The files to add, get and check in to bring the project into step.
    static TComPtr<IQBRListBuilder> CreateSynchronizeBuilder();
    // The files to get after the project was opened.
    static TComPtr<IQBRListBuilder> CreateSyncOpenBuilder();
};
