#pragma once
// Which windows hold the controls of buttons, labels and edit boxes.

namespace kib {

namespace platform {
class NativeWindow;
}

class TBKib;
class TKibForm;
class TSKBuilder;

// The window of an element that can hold controls: the main window for the
// main dialog, a panel's own window for a panel; none for anything else.
platform::NativeWindow* WindowOfElement(TBKib* element);
// The skinned form that shows `window`: the main window's or a panel's.
TKibForm* FormOfWindow(TSKBuilder& builder, platform::NativeWindow* window);

}  // namespace kib
