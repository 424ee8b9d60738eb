#pragma once
// A callable passed down a call and not kept: no copy of it, no heap, one indirect call.
// Where std::function would allocate for a lambda of more than two captures on every call,
// as in a search run once per line.

#include <memory>
#include <type_traits>
#include <utility>

namespace tev::platform {

template <class TSignature>
class TFunctionRef;

template <class TResult, class... TArgs>
class TFunctionRef<TResult(TArgs...)> {
public:
    template <class TCallable>
    requires(!std::is_same_v<std::remove_cvref_t<TCallable>, TFunctionRef> &&
             std::is_invocable_r_v<TResult, TCallable&, TArgs...>)
        TFunctionRef(TCallable&& callable)  // NOLINT(google-explicit-constructor)
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
          call_([](void* object, TArgs... args) -> TResult {
              return (*static_cast<std::remove_reference_t<TCallable>*>(object))(
                  std::forward<TArgs>(args)...);
          }) {}

    TResult operator()(TArgs... args) const { return call_(object_, std::forward<TArgs>(args)...); }

private:
    void* object_;
    TResult (*call_)(void*, TArgs...);
};

}  // namespace tev::platform
