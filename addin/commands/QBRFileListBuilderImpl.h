#pragma once
// List builders: for one command, the items (files) of a project it may act on. A builder is
// made for one command, given its project (and command and item), fills one item list and goes.
#include <memory>
#include <string>

#include "config/QBRConfig.h"
#include "model/QBRTypes.h"
#include "model/uQBRAssoc.h"
#include "rtl/Classes.h"

class TSccContext;

// The caller data of one provider population request.
struct TPopulateData {
    TQBRItemList* List = nullptr;
    int Command = 0;
};

// The collecting and filtering steps the builders share, on the project they were given.
class TQBRListBuilderHelper {
public:
    TQBRListBuilderHelper();
    ~TQBRListBuilderHelper();
    TQBRListBuilderHelper(const TQBRListBuilderHelper&) = delete;
    TQBRListBuilderHelper& operator=(const TQBRListBuilderHelper&) = delete;

    void SetProject(IQBRProject* project);
    IQBRProject* Project() const { return FProject.Get(); }
    // The project's provider context; null for a project that is not bound.
    TSccContext* Context() const { return FContext; }
    const TQBRAssoc& Assoc() const { return *FAssoc; }
    bool AssociationsEnabled() const { return FAssociationsEnabled; }

    // Appends name and, when associations are on, its associated names.
    void AddWithAssociates(const std::string& name, TStrings& names) const;
    // The group file, the project file and its modules, as the IDE has them open.
    void CollectProjectFiles(TStrings& names) const;
    // The extra files of the project and every entry of its extra folders.
    void CollectExtraFiles(TStrings& names) const;
    // Asks the statuses of names in one call and appends the eligible ones as items.
    void FilterByStatus(TStrings& names, int command, TQBRItemList& list) const;
    // The provider adds and drops entries, when it can.
    void PopulateList(int command, TQBRItemList& list) const;
    // Whether a file may be offered for Add: no mask excludes it and it exists.
    bool MayAdd(const std::string& fileName) const;

private:
    void OnPopulate(bool addOrKeep, const std::string& fileName, SccLong status, TPopulateData& data) const;

    TComPtr<IQBRProject> FProject;
    TSccContext* FContext = nullptr;  // the project's; not owned
    std::unique_ptr<TQBRDontCheckIn> FDontCheckIn;
    std::unique_ptr<TQBRAssoc> FAssoc;
    bool FAssociationsEnabled = false;
};

// The state every builder has, and the build's calling rule.
class TQBRListBuilderBase : public TInterfacedObject {
public:
    TQBRListBuilderBase();
    ~TQBRListBuilderBase() override;

protected:
    void AssignProject(IQBRProject* project);
    // Asserts a project, then BuildItems.
    void RunBuild(TQBRItemList& list);
    virtual void BuildItems(TQBRItemList& list) = 0;

    TComPtr<IQBRProject> FProject;
    TStringList FNames;
    TQBRListBuilderHelper FHelper;
};

class TQBRCommandFileListBuilder : public TQBRListBuilderBase {
protected:
    int FCommand = 0;
};

// The interface operations over the shared state.
template <class Core, class I>
class TQBRBuilderOf : public TInterfacedWith<Core, I> {
public:
    void SetProject(IQBRProject* project) override { this->AssignProject(project); }
    void BuildList(TQBRItemList& list) override { this->RunBuild(list); }
};

template <class I>
class TQBRCommandBuilderOf : public TQBRBuilderOf<TQBRCommandFileListBuilder, I> {
public:
    void SetCommand(int kind) override { this->FCommand = kind & 0xFF; }
};

// Every file of the project and its extra files and folders that the command may take.
class TQBRAllFilesListBuilder : public TQBRCommandBuilderOf<IQBRCommandListBuilder> {
protected:
    void BuildItems(TQBRItemList& list) override;
};

// As the all-files builder, keeping only the files that differ from the repository (and for
// Get, that the user has not checked out).
class TQBRDiffFilesListBuilder : public TQBRAllFilesListBuilder {
protected:
    void BuildItems(TQBRItemList& list) override;
};

// The project's own files that are not controlled, may be added and exist.
class TQBRAddFilesListBuilder : public TQBRBuilderOf<TQBRListBuilderBase, IQBRListBuilder> {
protected:
    void BuildItems(TQBRItemList& list) override;
};

// One item and its associated files, each when the command may take it.
class TQBRSingleFileListBuilder : public TQBRCommandBuilderOf<IQBRSingleFileListBuilder> {
public:
    void SetItem(IQBRItem* item) override { FItem = item; }

protected:
    void BuildItems(TQBRItemList& list) override;

private:
    void Consider(IQBRItem* item, TQBRItemList& list);
    TComPtr<IQBRItem> FItem;
};
