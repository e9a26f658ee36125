#pragma once
// ThreadOwn<T, Site>(): a T of the calling thread's own, made at its first
// use there and kept for the thread's life (scratch buffers, a last answer).
//
// A `thread_local T` whose destructor does something is put on the thread's
// exit list at its first use, and putting it there takes the dynamic
// loader's lock: in code loaded as a module, a thread's first look-up would
// wait for whatever library another thread is loading (the audio stack while
// the window builds). A pointer has nothing to put there; the object is
// reclaimed with the process, and the threads that use these live as long.
//
// `Site` tells apart the places that each want their own T.

namespace kib {

template <typename T, typename Site = T>
T& ThreadOwn() {
  thread_local T* own = nullptr;
  if (own == nullptr) own = new T();
  return *own;
}

}  // namespace kib
