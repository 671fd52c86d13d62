#include "console_title.hpp"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace mossbeam::platform {

void setConsoleTitle() {
#ifdef _WIN32
    // Without a console (started detached) the call fails; the lesson runs
    // the same, so the result is not checked.
    SetConsoleTitleW(L"Mossbeam · 冒泡排序试用版 — 关闭此窗口即结束本次体验");
#endif
}

}  // namespace mossbeam::platform
