#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>

#include "window_module.h"

extern "C" const char kib_window_module_begin[];
extern "C" const char kib_window_module_end[];
extern "C" const char kib_web_module_begin[];
extern "C" const char kib_web_module_end[];
extern "C" const char kib_sound_module_begin[];
extern "C" const char kib_sound_module_end[];

namespace kib {

namespace {

// A module carried in the executable: its bytes and the name it goes by.
struct CarriedModule {
  const char* begin;
  const char* end;
  const char* name;         // of its in-memory file
  const char* description;  // in messages
};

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

// Copies the module's bytes from the executable file into `target`, kernel
// to kernel, without reading them through this process's pages.
bool CopyModuleInto(const CarriedModule& carried, int target, std::string& error) {
  const auto size = static_cast<size_t>(carried.end - carried.begin);
  ModuleSearch search;
  search.address = reinterpret_cast<std::uintptr_t>(carried.begin);
  dl_iterate_phdr(FindInMainProgram, &search);
  if (search.offset < 0) {
    error = "the module's bytes are not in a loaded segment of the executable";
    return false;
  }
  const int executable = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  if (executable < 0) {
    error = SystemError("cannot open /proc/self/exe");
    return false;
  }
  off_t offset = search.offset;
  size_t left = size;
  while (left > 0) {
    const ssize_t copied = sendfile(target, executable, &offset, left);
    if (copied < 0 && errno == EINTR) continue;
    if (copied <= 0) {
      error = copied < 0 ? SystemError("cannot copy it from /proc/self/exe")
                         : std::string("/proc/self/exe ends before the module does");
      close(executable);
      return false;
    }
    left -= static_cast<size_t>(copied);
  }
  close(executable);
  return true;
}

// Kernels that can forbid running code from in-memory files want to be told
// that this one holds code; older kernels don't know the flag.
#ifndef MFD_EXEC
#define MFD_EXEC 0x0010U
#endif

// The loader's message when it refused the module for a library the module
// needs: one that is missing (the message then starts with that library's
// name, not the module's) or older than the one the module was built with
// ("<module>: <library>: version `...' not found").
void NoteLoaderError(const std::string& module_path, const char* text, std::string& loader_error) {
  if (!text) return;
  const std::string message = text;
  if (message.rfind(module_path + ": ", 0) != 0) {
    loader_error = message;
  } else if (message.find(": version `", module_path.size()) != std::string::npos) {
    loader_error = message.substr(module_path.size() + 2);
  }
}

// The module in an anonymous in-memory file: nothing on disk to clean up.
void* OpenFromMemory(const CarriedModule& carried, std::string& error, std::string& loader_error) {
  int memory = memfd_create(carried.name, MFD_CLOEXEC | MFD_EXEC);
  if (memory < 0 && errno == EINVAL) memory = memfd_create(carried.name, MFD_CLOEXEC);
  if (memory < 0) {
    error = SystemError("cannot create an in-memory file");
    return nullptr;
  }
  if (!CopyModuleInto(carried, memory, error)) {
    close(memory);
    return nullptr;
  }
  // Named through this process's id rather than /proc/self, so that a
  // debugger attached from outside finds the same file; the descriptor stays
  // open for that reason (it is close-on-exec, so no child inherits it).
  const std::string path = "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(memory);
  void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!module) {
    const char* text = dlerror();
    NoteLoaderError(path, text, loader_error);
    error = std::string("from memory: ") + (text ? text : "dlopen failed");
    close(memory);
  }
  return module;
}

// Where in-memory files may not hold code (or /proc is missing): a file in
// a private directory of its own under $TMPDIR, removed again as soon as it
// is mapped.
void* OpenFromTemporaryFile(const CarriedModule& carried, std::string& error, std::string& loader_error) {
  const char* tmp = std::getenv("TMPDIR");
  std::string directory = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + carried.name + "-XXXXXX";
  if (!mkdtemp(directory.data())) {
    error = SystemError("cannot create a directory for it in " + std::string(tmp && *tmp ? tmp : "/tmp"));
    return nullptr;
  }
  const std::string path = directory + "/" + carried.name + ".so";
  void* module = nullptr;
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700);
  if (file < 0) {
    error = SystemError("cannot create " + path);
  } else {
    const bool copied = CopyModuleInto(carried, file, error);
    close(file);
    if (copied) {
      module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
      if (!module) {
        const char* text = dlerror();
        NoteLoaderError(path, text, loader_error);
        error = std::string("from a file: ") + (text ? text : "dlopen failed");
      }
    }
    unlink(path.c_str());
  }
  rmdir(directory.c_str());
  return module;
}

std::string CannotLoad(const CarriedModule& carried) {
  return std::string("cannot load the ") + carried.description + " carried in this executable: ";
}

// Loads a carried module and returns its handle.
void* LoadCarriedModule(const CarriedModule& carried, std::string& error, std::string& loader_error) {
  std::string from_memory;
  void* module = OpenFromMemory(carried, from_memory, loader_error);
  if (!module) {
    std::string from_file;
    module = OpenFromTemporaryFile(carried, from_file, loader_error);
    if (!module) error = CannotLoad(carried) + from_memory + "; " + from_file;
  }
  return module;
}

// The address of a loaded module's `entry`; null, with `error` set, when it has none.
void* EntryOf(void* module, const CarriedModule& carried, const char* entry, std::string& error) {
  void* address = dlsym(module, entry);
  if (!address) {
    const char* text = dlerror();
    error = CannotLoad(carried) + (text ? text : std::string("no ") + entry);
  }
  return address;
}

}  // namespace

WindowModule LoadWindowModule(std::string& error, std::string& loader_error) {
  const CarriedModule window{kib_window_module_begin, kib_window_module_end, "kibrowser-window", "window module"};
  void* module = LoadCarriedModule(window, error, loader_error);
  if (!module) return {};
  auto* prepare = reinterpret_cast<PrepareWindowedEntry>(EntryOf(module, window, KIB_WINDOW_PREPARE_ENTRY, error));
  auto* run = reinterpret_cast<RunWindowedEntry>(EntryOf(module, window, KIB_WINDOW_MODULE_ENTRY, error));
  if (!prepare || !run) return {};
  return {prepare, run};
}

void* LoadWebModule(std::string& error, std::string& loader_error) {
  const CarriedModule web{kib_web_module_begin, kib_web_module_end, "kibrowser-web", "web engine module"};
  void* module = LoadCarriedModule(web, error, loader_error);
  return module ? EntryOf(module, web, KIB_WEB_MODULE_ENTRY, error) : nullptr;
}

void* LoadSoundModule(std::string& error, std::string& loader_error) {
  const CarriedModule sound{kib_sound_module_begin, kib_sound_module_end, "kibrowser-sound", "audio player module"};
  void* module = LoadCarriedModule(sound, error, loader_error);
  return module ? EntryOf(module, sound, KIB_SOUND_MODULE_ENTRY, error) : nullptr;
}

}  // namespace kib
