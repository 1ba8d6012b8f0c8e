#pragma once
// The dialogs on their own: a fresh prefix with the product strings and the settings root, the
// scripted person, and items and executors that answer what each test sets.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "addin/ItemStandIn.h"
#include "addin/config/ConfigTestSupport.h"
#include "config/QBRConfig.h"
#include "model/QBRTypes.h"
#include "vcl/Forms.h"
#include "vcl/Presenter.h"

namespace dialogtest {

// A file as the dialogs see it. A non-empty Failure makes the status questions raise.
class TFakeItem : public qbrtest::TItemStandIn {
public:
    explicit TFakeItem(std::string fileName, int statusClass = 2)
        : TItemStandIn(std::move(fileName)), Class(statusClass) {}
    int Class;
    bool Different = true;
    std::string Failure;
    int DiffShown = 0;

    int StatusClass() override {
        Check();
        return Class;
    }
    bool IsControlled() override {
        Check();
        return Class != 3;
    }
    bool IsDifferent() override {
        Check();
        return Different;
    }
    void ShowDifferences() override { ++DiffShown; }

private:
    void Check() const {
        if (!Failure.empty()) throw Exception(Failure);
    }
};

// Records what it executed; its options are plain fields.
class TFakeExecutor : public TInterfaced<IQBRExecute, IQBRExecuteOptions> {
public:
    std::vector<std::vector<std::string>> Executed;
    std::vector<std::string> Comments;
    std::string Failure;
    bool Advanced = false, Comment = true, KeepOut = true, KeepOutByDefault = false, Required = false;
    int MaxComment = 60;
    int AdvancedShown = 0;
    std::vector<bool> KeepCheckedOut;

    void SetProject(IQBRProject*) override {}
    void Execute(TQBRItemList& list, const std::string& comment) override {
        if (!Failure.empty()) throw Exception(Failure);
        Executed.push_back(ItemListNames(list));
        Comments.push_back(comment);
    }
    bool HasAdvancedOptions() override { return Advanced; }
    void ShowAdvancedOptions() override { ++AdvancedShown; }
    bool SupportsComment() override { return Comment; }
    int MaxCommentLength() override { return MaxComment; }
    bool CanKeepCheckedOut() override { return KeepOut; }
    void SetKeepCheckedOut(bool value) override { KeepCheckedOut.push_back(value); }
    bool KeepCheckedOutByDefault() override { return KeepOutByDefault; }
    bool CommentRequired() override { return Required; }
};

// An executor without options.
class TPlainExecutor : public TInterfaced<IQBRExecute> {
public:
    int Runs = 0;
    void SetProject(IQBRProject*) override {}
    void Execute(TQBRItemList&, const std::string&) override { ++Runs; }
};

// Hands out fake items by file name (the "Add..." button asks it).
class TFakeItemsManager : public TInterfaced<IQBRItemsManager> {
public:
    std::vector<TComPtr<TFakeItem>> Made;
    TComPtr<IQBRItem> FindOrCreateItemForProjectFile(const std::string& f, const std::string&) override {
        return Find(f);
    }
    TComPtr<IQBRItem> FindOrCreateItem(const std::string& f, IQBRProject*) override { return Find(f); }
    TComPtr<IQBRItem> FindOrCreateUnboundItem(const std::string& f) override { return Find(f); }

private:
    TComPtr<IQBRItem> Find(const std::string& f) {
        for (auto& item : Made)
            if (SameText(item->FileName(), f)) return TComPtr<IQBRItem>(item.Get());
        Made.push_back(MakeInterfaced<TFakeItem>(f));
        return TComPtr<IQBRItem>(Made.back().Get());
    }
};

class DialogTest : public configtest::ConfigTest {
protected:
    DialogTest() {
        SetScreenSize(1024, 768);
        GlobalConfig = new TQBRConfig();
        Person.OnUnverified = [](const std::string& text) { ADD_FAILURE() << text; };
    }
    ~DialogTest() override {
        delete GlobalConfig;
        GlobalConfig = nullptr;
    }
    // An association of the main extension with patterns, as the options dialog stores it.
    static void Associate(const std::string& extension, const std::string& patterns) {
        configtest::PutString(HKEY_CURRENT_USER, ProductIdeKey + "\\Assoc", extension, patterns);
    }
    // The window's stored placement value; -1 when absent.
    static int Stored(const std::string& formName, const std::string& value) {
        return configtest::GetInteger(HKEY_CURRENT_USER, ProductIdeKey + "\\Window\\" + formName, value);
    }
    TScriptedPresenter Person;
};

}  // namespace dialogtest
