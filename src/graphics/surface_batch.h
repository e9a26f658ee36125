#pragma once
// SurfaceBatch: while one is open on this thread, skinned surfaces put off
// composing their picture and cutting their outline; a surface changed many
// times (its file, its transparency, its size, its state's skin) does both
// once, for what it has then, when the last open batch closes. Loading a
// project or switching a state changes each surface several times over.
//
// Usage: `SurfaceBatch batch;` around work that changes many surfaces.
// Batches nest. A surface still waiting when it paints settles first. A batch
// left by an exception settles nothing: its surfaces settle when they paint.

namespace kib {

class TKibSurface;

class SurfaceBatch {
 public:
  SurfaceBatch();
  ~SurfaceBatch();
  SurfaceBatch(const SurfaceBatch&) = delete;
  SurfaceBatch& operator=(const SurfaceBatch&) = delete;

  // True while a batch is open on this thread.
  static bool IsOpen();
  // Puts `surface` on the list to settle when the batch closes (once).
  static void Enlist(TKibSurface& surface);
  // A surface going away before the batch closes leaves the list (a rare
  // event: it is looked for from the most recent entry back).
  static void Forget(const TKibSurface& surface);

 private:
  int uncaught_ = 0;
};

}  // namespace kib
