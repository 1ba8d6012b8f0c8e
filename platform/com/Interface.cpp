#include "com/Interface.h"

thread_local bool TInterfacedObject::GuardNextObject = false;

// Created through MakeInterfaced, the object holds one reference of its own from the start, which
// MakeInterfaced hands to the caller when the constructor is done.
TInterfacedObject::TInterfacedObject() : FRefCount(GuardNextObject ? 1 : 0) { GuardNextObject = false; }

HRESULT TInterfacedObject::QueryInterface(const TGUID& iid, void** obj) {
    if (!obj) return E_POINTER;
    *obj = nullptr;
    if (!GetInterface(iid, obj)) return E_NOINTERFACE;
    // Every interface of the object shares this count, so one AddRef serves whichever was asked.
    _AddRef();
    return S_OK;
}

int TInterfacedObject::_AddRef() { return ++FRefCount; }

int TInterfacedObject::_Release() {
    const int count = --FRefCount;
    if (count == 0 && !FDestroying) {
        // A destructor that passes `this` around briefly must not free the object a second time.
        FDestroying = true;
        FRefCount = 1;
        delete this;
    }
    return count;
}

bool TInterfacedObject::GetInterface(const TGUID& iid, void** obj) {
    if (iid != IInterface::IID) return false;
    *obj = Identity();
    return true;
}
