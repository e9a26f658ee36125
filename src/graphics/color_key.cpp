/*
 * Sets alpha from a colour key. ApplyColorKey rewrites every pixel's alpha to 0 or 255, four
 * pixels at a time with SSE2 where it is built in and one at a time for the rest;
 * ApplyColorKeyKeepingAlpha changes only the pixels that match.
 */
#include "graphics/color_key.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kib {

void ApplyColorKey(TBitmap32& bitmap, Pixel32 key) {
  const std::uint32_t rgb_key = key & 0x00FFFFFFu;
  std::uint32_t* p = bitmap.Pixels().data();
  const std::size_t n = bitmap.PixelCount();
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i rgb_mask = _mm_set1_epi32(0x00FFFFFF);
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(kAlphaMask));
  const __m128i keyv = _mm_set1_epi32(static_cast<int>(rgb_key));
  for (; i + 4 <= n; i += 4) {
    const __m128i rgb = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), rgb_mask);
    // Alpha 255 where the colour differs from the key, 0 where it matches.
    const __m128i keep = _mm_andnot_si128(_mm_cmpeq_epi32(rgb, keyv), alpha);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_or_si128(rgb, keep));
  }
#endif
  // Handles the last n % 4 pixels after the SSE2 loop, or every pixel without SSE2, by the same
  // rule.
  for (; i < n; ++i) {
    const std::uint32_t rgb = p[i] & 0x00FFFFFFu;
    p[i] = rgb | (rgb == rgb_key ? 0u : kAlphaMask);
  }
}

void ApplyColorKeyKeepingAlpha(TBitmap32& bitmap, Pixel32 key) {
  const std::uint32_t rgb_key = key & 0x00FFFFFFu;
  for (std::uint32_t& p : bitmap.Pixels()) {
    // Storing the bare key sets alpha to 0 and keeps the colour.
    if ((p & 0x00FFFFFFu) == rgb_key) p = rgb_key;
  }
}

}  // namespace kib
