#include "graphics/device_scale.h"

#include <cmath>

namespace kib {

std::string HighDensityName(const std::string& name) {
  if (name.empty()) return {};
  const std::size_t separator = name.find_last_of("/\\");
  const std::size_t component = separator == std::string::npos ? 0 : separator + 1;
  const std::size_t dot = name.rfind('.');
  // A dot that starts the component (".skin") is no extension.
  if (dot == std::string::npos || dot <= component) return name + "@2x";
  return name.substr(0, dot) + "@2x" + name.substr(dot);
}

bool WantsHighDensity(double scale) { return scale >= kHighDensityFrom; }

int DeviceLength(int logical, double scale) {
  if (logical <= 0) return 0;
  return static_cast<int>(std::lround(logical * scale));
}

Size DeviceSize(Size logical, double scale) {
  return Size{DeviceLength(logical.width, scale), DeviceLength(logical.height, scale)};
}

SliceEdges DeviceSlice(const SliceEdges& slice, double scale) {
  // Cut lines may lie outside the picture (an author's mistake); they scale
  // the same way, keeping their order.
  auto at = [scale](int edge) { return static_cast<int>(std::lround(edge * scale)); };
  return SliceEdges{at(slice.left), at(slice.top), at(slice.right), at(slice.bottom)};
}

ResizeKind ResizeKindFor(Size from, Size to) {
  if (from == to) return ResizeKind::Same;
  const bool whole_x = from.width > 0 && to.width % from.width == 0;
  const bool whole_y = from.height > 0 && to.height % from.height == 0;
  if (whole_x && whole_y && to.width / from.width == to.height / from.height) return ResizeKind::Repeat;
  return ResizeKind::Average;
}

}  // namespace kib
