#pragma once
// The packaged project travels as a named resource appended to the
// executable: the archive's bytes, then a fixed 32-byte footer.
//
//   offset  size  content
//   0       8     length of the resource bytes before the footer (LE)
//   8       4     resource type, 10 (raw data)
//   12      4     footer version, 1
//   16      16    the resource name "KIBTRESOR", padded with NUL bytes

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kib {

inline constexpr std::size_t kPackageFooterSize = 32;
inline constexpr char kPackageResourceName[] = "KIBTRESOR";

struct PackageLocation {
  std::uint64_t offset = 0;  // of the resource's first byte in the executable
  std::uint64_t length = 0;
};

std::array<unsigned char, kPackageFooterSize> EncodePackageFooter(std::uint64_t length);

// The resource of the executable, when it carries one whose length fits
// inside the file. Nothing (not an error) when the file can't be read or has
// no footer.
std::optional<PackageLocation> FindPackage(const std::string& executable);

}  // namespace kib
