#pragma once
// An allocator whose value-less construction leaves a trivial element as it finds it, so that
// a vector grown by resize() for room that is written next costs no clearing pass.

#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace tev::foundation {

template <class T>
struct TUninitializedAllocator : std::allocator<T> {
    using value_type = T;
    template <class U>
    struct rebind {
        using other = TUninitializedAllocator<U>;
    };
    TUninitializedAllocator() noexcept = default;
    template <class U>
    TUninitializedAllocator(const TUninitializedAllocator<U>&) noexcept {}

    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// Room to be written before it is read.
template <class T>
using TRoomVector = std::vector<T, TUninitializedAllocator<T>>;

}  // namespace tev::foundation
