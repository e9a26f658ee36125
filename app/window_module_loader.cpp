#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>

#include "window_module.h"

extern "C" const char kib_window_module_begin[];
extern "C" const char kib_window_module_end[];

namespace kib {

namespace {

// Where the module's bytes lie in the executable file: the loaded segment
// that holds them says how its addresses map to file offsets.
struct ModuleSearch {
  std::uintptr_t address = 0;
  off_t offset = -1;
};

int FindInMainProgram(dl_phdr_info* info, size_t /*size*/, void* data) {
  auto* search = static_cast<ModuleSearch*>(data);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD) continue;
    const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
    if (search->address >= start && search->address - start < segment.p_filesz) {
      search->offset = static_cast<off_t>(segment.p_offset + (search->address - start));
      break;
    }
  }
  return 1;  // the main program is visited first; nothing else is wanted
}

std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// Copies the module from the executable file into an anonymous in-memory
// file, kernel to kernel, without reading it through this process's pages.
int CopyModuleToMemory(std::string& error) {
  const auto size = static_cast<size_t>(kib_window_module_end - kib_window_module_begin);
  ModuleSearch search;
  search.address = reinterpret_cast<std::uintptr_t>(kib_window_module_begin);
  dl_iterate_phdr(FindInMainProgram, &search);
  if (search.offset < 0) {
    error = "the module's bytes are not in a loaded segment of the executable";
    return -1;
  }
  const int executable = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  if (executable < 0) {
    error = SystemError("cannot open /proc/self/exe");
    return -1;
  }
  const int memory = memfd_create("kibrowser-window", MFD_CLOEXEC);
  if (memory < 0) {
    error = SystemError("cannot create an in-memory file");
    close(executable);
    return -1;
  }
  off_t offset = search.offset;
  size_t left = size;
  while (left > 0) {
    const ssize_t copied = sendfile(memory, executable, &offset, left);
    if (copied < 0 && errno == EINTR) continue;
    if (copied <= 0) {
      error = copied < 0 ? SystemError("cannot copy it from /proc/self/exe")
                         : std::string("/proc/self/exe ends before the module does");
      close(memory);
      close(executable);
      return -1;
    }
    left -= static_cast<size_t>(copied);
  }
  close(executable);
  return memory;
}

}  // namespace

RunWindowedEntry LoadWindowModule(std::string& error) {
  const std::string what = "cannot load the window module carried in this executable: ";
  std::string reason;
  const int memory = CopyModuleToMemory(reason);
  if (memory < 0) {
    error = what + reason;
    return nullptr;
  }
  // Named through this process's id rather than /proc/self, so that a
  // debugger attached from outside finds the same file; the descriptor stays
  // open for that reason (it is close-on-exec, so no child inherits it).
  const std::string path = "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(memory);
  void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!module) {
    const char* text = dlerror();
    error = what + (text ? text : "dlopen failed");
    close(memory);
    return nullptr;
  }
  void* entry = dlsym(module, KIB_WINDOW_MODULE_ENTRY);
  if (!entry) {
    const char* text = dlerror();
    error = what + (text ? text : "no " KIB_WINDOW_MODULE_ENTRY);
    return nullptr;
  }
  return reinterpret_cast<RunWindowedEntry>(entry);
}

}  // namespace kib
