#pragma once
// Small owners of the handles the tools acquire: each releases its handle
// once, when it is replaced or goes out of scope; copying is not allowed,
// moving hands the handle on.

#include <windows.h>

#include <utility>

#include "common/win32/on_first_use.h"

template <class Handle, void (*Free)(Handle)>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    ~UniqueHandle() { Reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }

    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    // Takes `handle` and releases the one held before. The new one is taken
    // first, so that whatever shows the old one can be switched to the new
    // one before the old is gone.
    void Reset(Handle handle = nullptr) {
        Handle old = std::exchange(handle_, handle);
        if (old) Free(old);
    }
    Handle Release() { return std::exchange(handle_, nullptr); }
    // The out parameter of a call that hands over a new handle; the one held
    // before is released first.
    Handle* Put() {
        Reset();
        return &handle_;
    }

private:
    Handle handle_ = nullptr;
};

namespace owners_detail {
inline void DestroyIconHandle(HICON icon) { DestroyIcon(icon); }
inline void UnloadModule(HMODULE module) { FreeLibrary(module); }
inline void DeleteGdiObject(HGDIOBJ object) { DeleteObject(object); }
inline void CloseKernelHandle(HANDLE handle) { CloseHandle(handle); }
template <class Interface>
void ReleaseInterface(Interface* object) {
    object->Release();
}
template <class Block>
void FreeTaskMemory(Block block) {
    on_first_use::CoTaskMemFree(block);
}
}  // namespace owners_detail

using UniqueIcon = UniqueHandle<HICON, owners_detail::DestroyIconHandle>;
using UniqueModule = UniqueHandle<HMODULE, owners_detail::UnloadModule>;
using UniqueGdiObject = UniqueHandle<HGDIOBJ, owners_detail::DeleteGdiObject>;

// A file opened with CreateFile, whose failure is INVALID_HANDLE_VALUE rather
// than null: OpenedFile takes either.
using UniqueFile = UniqueHandle<HANDLE, owners_detail::CloseKernelHandle>;
inline UniqueFile OpenedFile(HANDLE handle) {
    return UniqueFile(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// Memory the shell or COM hands over to be freed with CoTaskMemFree: the
// item lists of the folder browser, among others.
template <class Block>
using UniqueTaskMemory = UniqueHandle<Block, owners_detail::FreeTaskMemory<Block>>;
using UniqueItemList = UniqueTaskMemory<PIDLIST_ABSOLUTE>;

// One reference to a COM interface, released once.
template <class Interface>
class UniqueComPtr : public UniqueHandle<Interface*, owners_detail::ReleaseInterface<Interface>> {
public:
    Interface* operator->() const { return this->Get(); }
    // The out parameter of CoCreateInstance or QueryInterface.
    void** PutVoid() { return reinterpret_cast<void**>(this->Put()); }
};

// COM on this thread for one scope. CoInitialize's S_FALSE (already
// initialised here) counts as success and is balanced too; a failure (COM
// already set up in another mode) is not balanced: uninitialising it would
// end somebody else's COM.
class ComScope {
public:
    ComScope() : initialised_(SUCCEEDED(on_first_use::CoInitialize(nullptr))) {}
    ~ComScope() {
        if (initialised_) on_first_use::CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    bool Ready() const { return initialised_; }

private:
    bool initialised_;
};
