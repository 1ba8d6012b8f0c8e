#pragma once
// The name arrays a provider hands out from SccAddFromScc: kept alive until the caller gives the
// array back in the second call (no count), then freed. Both providers use it.
#include <memory>
#include <string>
#include <vector>

class TSccNameLists {
public:
    // Keeps the names and answers the array of pointers to them, valid until Release.
    const char** Hand(std::vector<std::string> names) {
        auto list = std::make_unique<TList>();
        list->Names = std::move(names);
        for (auto& n : list->Names) list->Ptrs.push_back(n.c_str());
        list->Ptrs.push_back(nullptr);  // callers that walk to the end find one
        FLists.push_back(std::move(list));
        return FLists.back()->Ptrs.data();
    }
    // Frees an array handed out before; an unknown one is left alone.
    void Release(const char** ptrs) {
        for (std::size_t i = 0; i < FLists.size(); ++i)
            if (FLists[i]->Ptrs.data() == ptrs) {
                FLists.erase(FLists.begin() + std::ptrdiff_t(i));
                return;
            }
    }

private:
    struct TList {
        std::vector<std::string> Names;
        std::vector<const char*> Ptrs;
    };
    std::vector<std::unique_ptr<TList>> FLists;
};
