#pragma once
// Which item stands for a file of the IDE: the module manager keeps the items of every file asked
// about (so that the items of open files keep their cached status) and decides, when it creates
// one, which project the file belongs to from the IDE's view of its module.
#include <map>
#include <string>

#include "model/QBRTypes.h"

class IOTAModule;

class TQBRModuleManagerImpl : public TInterfaced<IQBRModuleManagerImpl> {
public:
    TQBRModuleManagerImpl();
    ~TQBRModuleManagerImpl() override;

    TComPtr<IQBRItem> CurrentModuleItem() override;
    TComPtr<IQBRItem> CurrentEditorItem() override;
    TComPtr<IQBRItem> TopBufferItem() override;
    TComPtr<IQBRItem> ItemForFile(const std::string& fileName) override;
    void Clear() override;
    void ForgetFiles(const std::string& oldName, const std::string& newName) override;

    int CachedCount() const { return static_cast<int>(FItems.size()); }

private:
    TComPtr<IQBRItem> CachedItem(const std::string& fileName, IOTAModule* module);
    static TComPtr<IQBRItem> CreateItem(const std::string& fileName, IOTAModule* module);

    // Upper-cased file name -> the cached item (owning).
    std::map<std::string, TComPtr<IQBRItem>> FItems;
};
