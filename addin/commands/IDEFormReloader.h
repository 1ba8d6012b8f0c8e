#pragma once
// Reloads changed files whose plain reload failed because other open forms depend on them: the
// dependent modules (forms that inherit from theirs or refer to their components, and so on down
// the chain) are closed, the files reloaded and the dependents opened again.
#include <string>

#include "rtl/Classes.h"

class TComponent;

class TIDEFormReloader {
public:
    // fileNames stays the caller's.
    explicit TIDEFormReloader(TStrings* fileNames);
    TIDEFormReloader(const TIDEFormReloader&) = delete;
    TIDEFormReloader& operator=(const TIDEFormReloader&) = delete;

    // Failures of single closes, reloads and opens are reported and the rest goes on.
    void Reload();
    // The dependents found by the last Reload, sorted.
    const TStringList& Dependents() const { return FDependents; }

    // component's class is root's or descends from it, or it (or a component it owns) refers
    // through a published object property to root or something root owns.
    static bool DependsOn(TComponent* component, TComponent* root);

private:
    void CollectDependents(const std::string& fileName);

    TStrings* FFileNames;
    TStringList FDependents;
};
