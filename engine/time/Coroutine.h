#pragma once
// The coroutine types in namespace std. A standard library without <coroutine> (the web build's)
// has the same types in <experimental/coroutine>, which its compiler still takes for coroutines,
// with a warning about the old namespace that says nothing about this code.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
