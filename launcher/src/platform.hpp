#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

namespace mossbeam::platform {

// Starts the system's URL handler on `url` without waiting for it. Calls
// `failed` when the handler cannot be started, or later, from another
// thread, when it ends with a failure status; never when it succeeds.
void openBrowser(const std::string& url, std::function<void()> failed);

// A socket as the system knows it (SOCKET on Windows, a descriptor elsewhere).
#ifdef _WIN32
using NativeSocket = std::uintptr_t;
#else
using NativeSocket = int;
#endif

// Marks a socket so that no program we start receives it. A browser that
// the opener starts may outlive us, and holding our listener it would keep
// the port answering after the lesson has ended. False if the system
// refused.
bool keepFromChildren(NativeSocket socket);

// Local time as "YYYY/MM/DD hh:mm:ss".
std::string localTimestamp(std::time_t when);

// An HTTP date (IMF-fixdate, always GMT).
std::string httpDate(std::time_t when);

}  // namespace mossbeam::platform
