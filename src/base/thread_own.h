#pragma once
// ThreadOwn<T, Site>(): a T of the calling thread's own, made at its first
// use there and given back when the thread ends (scratch buffers, a look-up
// key).
//
// A `thread_local T` whose destructor does something is put on the thread's
// exit list at its first use, and putting it there takes the dynamic
// loader's lock: in code loaded as a module, a thread's first look-up would
// wait for whatever library another thread is loading (the audio stack while
// the window builds). This one is held through a plain pointer and handed
// back through a thread key instead, which takes no such lock.
//
// `Site` tells apart the places that each want their own T.

#include <pthread.h>

namespace kib {

template <typename T, typename Site = T>
T& ThreadOwn() {
  thread_local T* own = nullptr;
  if (own == nullptr) {
    static const pthread_key_t key = [] {
      pthread_key_t made{};
      pthread_key_create(&made, [](void* object) { delete static_cast<T*>(object); });
      return made;
    }();
    own = new T();
    pthread_setspecific(key, own);
  }
  return *own;
}

}  // namespace kib
