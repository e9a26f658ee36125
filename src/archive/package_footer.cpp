/*
 * Builds and recognizes the footer that marks a project appended to an executable. FindPackage
 * reads the last 32 bytes and accepts them only when bytes 8 to 31 match what EncodePackageFooter
 * writes for any length. It then derives the resource's start from the stored length.
 */
#include "archive/package_footer.h"

#include <cstring>

#include "archive/archive_format.h"
#include "archive/file_io.h"

namespace kib {

namespace {

constexpr std::uint32_t kResourceType = 10;
constexpr std::uint32_t kFooterVersion = 1;
constexpr std::size_t kNameField = 16;

std::uint64_t ReadLe64(const unsigned char* bytes) {
  return static_cast<std::uint64_t>(ReadLe32(bytes)) | static_cast<std::uint64_t>(ReadLe32(bytes + 4)) << 32;
}

}  // namespace

std::array<unsigned char, kPackageFooterSize> EncodePackageFooter(std::uint64_t length) {
  std::array<unsigned char, kPackageFooterSize> footer{};
  WriteLe32(footer.data(), static_cast<std::uint32_t>(length));
  WriteLe32(footer.data() + 4, static_cast<std::uint32_t>(length >> 32));
  WriteLe32(footer.data() + 8, kResourceType);
  WriteLe32(footer.data() + 12, kFooterVersion);
  // Only the name's characters are copied; the rest of its 16-byte field stays zero from the
  // value-initialized array.
  std::memcpy(footer.data() + kNameField, kPackageResourceName, sizeof kPackageResourceName - 1);
  return footer;
}

std::optional<PackageLocation> FindPackage(const std::string& executable) {
  InputFile file;
  if (!file.Open(executable) || file.size() < kPackageFooterSize) return std::nullopt;
  std::array<unsigned char, kPackageFooterSize> footer{};
  if (!file.ReadExactly(file.size() - kPackageFooterSize, footer.data(), footer.size())) return std::nullopt;
  const auto expected = EncodePackageFooter(0);
  if (std::memcmp(footer.data() + 8, expected.data() + 8, kPackageFooterSize - 8) != 0) return std::nullopt;
  const std::uint64_t length = ReadLe64(footer.data());
  // The length must fit before the footer: in a 10000-byte file, a length of 4000 puts the
  // resource at 10000 - 32 - 4000 = 5968.
  if (length > file.size() - kPackageFooterSize) return std::nullopt;
  return PackageLocation{file.size() - kPackageFooterSize - length, length};
}

}  // namespace kib
