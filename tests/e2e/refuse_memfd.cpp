// Loaded with LD_PRELOAD by the end-to-end tests: a system where in-memory
// files cannot be made (or may not hold code), as some hardened kernels are.
#include <cerrno>

extern "C" int memfd_create(const char*, unsigned int) {
  errno = ENOSYS;
  return -1;
}
