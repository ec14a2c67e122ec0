#pragma once

namespace korvina {

class PlatformRegistry;

// The library's entry: builds the program's state and shows the main window.
// Returns once the window is shown; the caller runs the event loop.
void appMain(PlatformRegistry& platform);

}  // namespace korvina
