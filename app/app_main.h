#pragma once

namespace korvina {

class PlatformRegistry;

// The library's entry: builds the program's state, shows the main window, starts the
// automatic backups. Start-up continues on the event loop the caller runs afterwards; a
// failure that stops it is logged and quits the program. `platform` must outlive the run.
void appMain(PlatformRegistry& platform);

}  // namespace korvina
