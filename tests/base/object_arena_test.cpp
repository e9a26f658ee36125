#include "base/object_arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace kib {
namespace {

// Pieces of every size, small and larger than a block, come out aligned and
// apart: each keeps what was written into it while the others are written,
// and the mark taken for each leads back to it.
TEST(ObjectArena, HandsOutAlignedPiecesThatDoNotOverlap) {
  ObjectArena arena;
  struct Piece {
    unsigned char* at;
    std::size_t size;
    std::uint32_t mark;
  };
  std::vector<Piece> pieces;
  const std::size_t sizes[] = {1, 8, 24, 184, 1000, 5000, ObjectArena::kMaxBlock / 4 + 1, 3,
                               ObjectArena::kMaxBlock, 40};
  const std::size_t aligns[] = {1, 8, 16};
  for (int round = 0; round < 40; ++round) {
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
      const std::size_t align = aligns[(round + i) % std::size(aligns)];
      auto* at = static_cast<unsigned char*>(arena.Allocate(sizes[i], align));
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(at) % align, 0u);
      std::memset(at, static_cast<int>(pieces.size() % 251), sizes[i]);
      // Marks name places 8-aligned.
      pieces.push_back({at, sizes[i], align >= 8 ? arena.MarkOfLast(at) : 0});
    }
  }
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    if (pieces[p].mark != 0) {
      ASSERT_EQ(arena.At(pieces[p].mark), pieces[p].at) << "piece " << p;
    }
    for (std::size_t b = 0; b < pieces[p].size; ++b) {
      ASSERT_EQ(pieces[p].at[b], p % 251) << "piece " << p << " byte " << b;
    }
  }
}

}  // namespace
}  // namespace kib
