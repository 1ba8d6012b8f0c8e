#pragma once
// Reference-counted interfaces: IInterface, the base that implements it for a class from the list
// of interfaces the class offers, the smart pointer TComPtr and Supports.
#include <atomic>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "com/GUID.h"

using HRESULT = std::int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// The three operations occupy the first three virtual slots in this order, as in every interface
// derived from it. There is no virtual destructor here, which would take slots of its own: objects
// free themselves in _Release.
class IInterface {
public:
    static constexpr TGUID IID{"{00000000-0000-0000-C000-000000000046}"};

    // On success *obj holds an added reference; on failure it is set to null.
    virtual HRESULT QueryInterface(const TGUID& iid, void** obj) = 0;
    virtual int _AddRef() = 0;
    virtual int _Release() = 0;

protected:
    IInterface() = default;
    IInterface(const IInterface&) = default;
    IInterface& operator=(const IInterface&) = default;
    ~IInterface() = default;
};
using IUnknown = IInterface;

// An interface derived from another one names its parent with
//     using Parent = TInterfaceParent<IThis, IParentInterface>;
// so that an object offering IThis also answers for IParentInterface (C++ cannot list both: the
// parent would be a base twice). The first argument guards against an alias inherited unchanged
// from an ancestor, which would skip a generation.
template <class Self, class Base>
struct TInterfaceParent {
    using SelfType = Self;
    using Type = Base;
};

template <class I>
class TComPtr;

// ---------------------------------------------------------------------------------------------
// Implementation base

// Holds the reference count. A new object starts at 0; the first TComPtr makes it 1 and the object
// deletes itself when the count returns to 0. Must be created with new, preferably through
// MakeInterfaced, which also keeps the object alive while its constructor hands out references
// to itself (one taken and dropped there would otherwise free the half-built object).
class TInterfacedObject : public IInterface {
public:
    TInterfacedObject();
    TInterfacedObject(const TInterfacedObject&) = delete;
    TInterfacedObject& operator=(const TInterfacedObject&) = delete;
    virtual ~TInterfacedObject() = default;

    HRESULT QueryInterface(const TGUID& iid, void** obj) override;
    int _AddRef() override;
    int _Release() override;

    int RefCount() const { return FRefCount.load(); }

protected:
    // Fills *obj (without adding a reference) when the object offers iid. Derived classes extend
    // it; the base knows only IInterface.
    virtual bool GetInterface(const TGUID& iid, void** obj);
    IInterface* Identity() { return this; }

private:
    template <class T, class... Args>
    friend TComPtr<T> MakeInterfaced(Args&&... args);
    // Set by MakeInterfaced just before it constructs; taken by the next object constructed.
    static thread_local bool GuardNextObject;

    std::atomic<int> FRefCount{0};
    bool FDestroying = false;
};

// Adds the interfaces Ifaces... to Base (TInterfacedObject or a class derived from it). The three
// operations are overridden here once, so every interface of the object shares one count and a
// query from any of them reaches all the others.
template <class Base, class... Ifaces>
class TInterfacedWith : public Base, public Ifaces... {
    static_assert(std::is_base_of_v<TInterfacedObject, Base>, "Base must derive from TInterfacedObject");
    static_assert((std::is_base_of_v<IInterface, Ifaces> && ...), "interfaces derive from IInterface");
    // An interface that forgets its own IID would answer for IInterface instead.
    static_assert(((Ifaces::IID != IInterface::IID) && ...), "every interface declares its own IID");

public:
    using Base::Base;

    HRESULT QueryInterface(const TGUID& iid, void** obj) override { return Base::QueryInterface(iid, obj); }
    int _AddRef() override { return Base::_AddRef(); }
    int _Release() override { return Base::_Release(); }

protected:
    bool GetInterface(const TGUID& iid, void** obj) override {
        return (TryOne<Ifaces>(iid, obj) || ...) || Base::GetInterface(iid, obj);
    }

private:
    // Via is the listed interface through which I, Via itself or one of its parents, is reached.
    template <class I, class Via = I>
    bool TryOne(const TGUID& iid, void** obj) {
        if (iid == I::IID) {
            *obj = static_cast<I*>(static_cast<Via*>(this));
            return true;
        }
        if constexpr (requires { typename I::Parent::Type; }) {
            static_assert(std::is_same_v<typename I::Parent::SelfType, I>,
                          "an interface below one that names its Parent must name its own");
            using P = typename I::Parent::Type;
            static_assert(std::is_base_of_v<P, I>, "Parent must be a base of the interface");
            if constexpr (!std::is_same_v<P, IInterface>) return TryOne<P, Via>(iid, obj);
        }
        return false;
    }
};

template <class... Ifaces>
using TInterfaced = TInterfacedWith<TInterfacedObject, Ifaces...>;

// ---------------------------------------------------------------------------------------------
// Smart pointer

template <class I>
class TComPtr {
public:
    TComPtr() = default;
    TComPtr(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
    // Adds a reference, as assigning to an interface variable does.
    TComPtr(I* p) : FPtr(p) {  // NOLINT(google-explicit-constructor)
        if (FPtr) FPtr->_AddRef();
    }
    TComPtr(const TComPtr& other) : TComPtr(other.FPtr) {}
    TComPtr(TComPtr&& other) noexcept : FPtr(std::exchange(other.FPtr, nullptr)) {}
    template <class J, class = std::enable_if_t<std::is_convertible_v<J*, I*>>>
    TComPtr(const TComPtr<J>& other) : TComPtr(static_cast<I*>(other.Get())) {}  // NOLINT
    template <class J, class = std::enable_if_t<std::is_convertible_v<J*, I*>>>
    TComPtr(TComPtr<J>&& other) noexcept : FPtr(other.Detach()) {}  // NOLINT
    ~TComPtr() { Reset(); }

    TComPtr& operator=(const TComPtr& other) {
        TComPtr(other).Swap(*this);
        return *this;
    }
    TComPtr& operator=(TComPtr&& other) noexcept {
        TComPtr(std::move(other)).Swap(*this);
        return *this;
    }
    TComPtr& operator=(I* p) {
        TComPtr(p).Swap(*this);
        return *this;
    }
    TComPtr& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }

    // Releases the held reference (which may free the object) and holds nothing.
    void Reset() {
        if (I* p = std::exchange(FPtr, nullptr)) p->_Release();
    }
    // Takes over a reference the caller already owns, without adding one.
    void Attach(I* p) {
        Reset();
        FPtr = p;
    }
    // Gives up the reference to the caller, who must release it.
    I* Detach() { return std::exchange(FPtr, nullptr); }
    void Swap(TComPtr& other) noexcept { std::swap(FPtr, other.FPtr); }

    I* Get() const { return FPtr; }
    I* operator->() const { return FPtr; }
    I& operator*() const { return *FPtr; }
    explicit operator bool() const { return FPtr != nullptr; }

    // Queries the object for J; true and out set when it is offered, else false and out empty.
    template <class J>
    bool Supports(TComPtr<J>& out) const;
    template <class J>
    TComPtr<J> As() const {
        TComPtr<J> out;
        Supports(out);
        return out;
    }

    friend bool operator==(const TComPtr& a, const TComPtr& b) { return a.FPtr == b.FPtr; }
    friend bool operator==(const TComPtr& a, std::nullptr_t) { return a.FPtr == nullptr; }

private:
    I* FPtr = nullptr;
};

// Creates an object and hands it out with its first reference.
template <class T, class... Args>
TComPtr<T> MakeInterfaced(Args&&... args) {
    TInterfacedObject::GuardNextObject = true;
    T* obj;
    try {
        obj = new T(std::forward<Args>(args)...);
    } catch (...) {
        TInterfacedObject::GuardNextObject = false;
        throw;
    }
    // The guard reference becomes the caller's.
    TComPtr<T> result;
    result.Attach(obj);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Supports

// True when obj offers iid. With out, *out receives an added reference that the caller owns.
template <class T>
bool Supports(T* obj, const TGUID& iid, void** out) {
    void* dummy = nullptr;
    void** target = out ? out : &dummy;
    *target = nullptr;
    if (!obj) return false;
    if (obj->QueryInterface(iid, target) != S_OK) return false;
    if (!out) static_cast<IInterface*>(dummy)->_Release();
    return true;
}
template <class T>
bool Supports(T* obj, const TGUID& iid) {
    return Supports(obj, iid, nullptr);
}
template <class T, class J>
bool Supports(T* obj, TComPtr<J>& out) {
    void* p = nullptr;
    const bool ok = Supports(obj, J::IID, &p);
    out.Attach(static_cast<J*>(p));
    return ok;
}
template <class T>
bool Supports(const TComPtr<T>& obj, const TGUID& iid, void** out = nullptr) {
    return Supports(obj.Get(), iid, out);
}
template <class T, class J>
bool Supports(const TComPtr<T>& obj, TComPtr<J>& out) {
    return Supports(obj.Get(), out);
}

template <class I>
template <class J>
bool TComPtr<I>::Supports(TComPtr<J>& out) const {
    return ::Supports(FPtr, out);
}
