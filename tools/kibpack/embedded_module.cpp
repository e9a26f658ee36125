/*
 * Reads the whole executable into memory and tests every 64-byte offset after the first for an ELF
 * magic. A candidate must be a little-endian, 64-bit shared object with standard-sized section
 * headers. It is cut off where its section header table ends, and it is returned only if those
 * bytes hold the entry name between two NUL bytes.
 */
#include "embedded_module.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "base/error.h"

namespace kib::pack {

std::optional<std::string> FindEmbeddedModule(const std::string& executable, const std::string& entry) {
  std::ifstream in(executable, std::ios::binary);
  if (!in) throw Error("Unable to read " + executable);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  constexpr std::size_t kAlign = 64;
  // Starting at 64 skips the executable's own ELF header at offset 0.
  for (std::size_t at = kAlign; at + sizeof(Elf64_Ehdr) <= bytes.size(); at += kAlign) {
    if (std::memcmp(bytes.data() + at, ELFMAG, SELFMAG) != 0) continue;
    Elf64_Ehdr header;
    std::memcpy(&header, bytes.data() + at, sizeof header);
    if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
        header.e_type != ET_DYN || header.e_shentsize != sizeof(Elf64_Shdr)) {
      continue;
    }
    // The linker writes the section headers last: they end the object.
    const std::uint64_t size = header.e_shoff + std::uint64_t{header.e_shnum} * header.e_shentsize;
    if (header.e_shoff == 0 || size > bytes.size() - at) continue;
    std::string module = bytes.substr(at, static_cast<std::size_t>(size));
    if (module.find(std::string(1, '\0') + entry + '\0') == std::string::npos) continue;
    return module;
  }
  return std::nullopt;
}

}  // namespace kib::pack
