#pragma once

namespace mossbeam::platform {

// Puts the lesson's name in the title of the console window, with the
// reminder that closing the window ends the lesson: on Windows that black
// window is all a student sees of the program. Elsewhere it does nothing,
// since a terminal's title could only be set by writing to standard output.
void setConsoleTitle();

}  // namespace mossbeam::platform
