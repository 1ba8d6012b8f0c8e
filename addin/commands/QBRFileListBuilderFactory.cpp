#include "commands/QBRFileListBuilderFactory.h"

#include "commands/QBRFileListBuilderImpl.h"
#include "commands/QBRSynchronize.h"

TComPtr<IQBRListBuilder> TQBRFileListBuilderFactory::CreateAllFilesBuilder() {
    return MakeInterfaced<TQBRAllFilesListBuilder>();
}

TComPtr<IQBRListBuilder> TQBRFileListBuilderFactory::CreateDiffFilesBuilder() {
    return MakeInterfaced<TQBRDiffFilesListBuilder>();
}

TComPtr<IQBRListBuilder> TQBRFileListBuilderFactory::CreateAddFilesBuilder() {
    return MakeInterfaced<TQBRAddFilesListBuilder>();
}

TComPtr<IQBRListBuilder> TQBRFileListBuilderFactory::CreateSingleFileBuilder() {
    return MakeInterfaced<TQBRSingleFileListBuilder>();
}

TComPtr<IQBRListBuilder> TQBRFileListBuilderFactory::CreateSynchronizeBuilder() {
    return MakeInterfaced<TQBRSynchFileListBuilder>();
}

TComPtr<IQBRListBuilder> TQBRFileListBuilderFactory::CreateSyncOpenBuilder() {
    return MakeInterfaced<TQBRSyncOpenListBuilder>();
}
