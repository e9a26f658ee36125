#pragma once
// What a screen reader finds in a skinned image button: a push button named by
// its hint (or its element's name) that can be focused and pressed.

namespace kib::qt {

// Lets the toolkit's accessibility bridge describe skinned windows (named by
// their titles) and the surfaces that are push buttons or grips; safe to call
// more than once.
void InstallAccessibleButtons();

}  // namespace kib::qt
