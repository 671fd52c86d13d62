#pragma once

#include <ctime>
#include <string>

namespace mossbeam::platform {

// Starts the system's URL handler on `url` without waiting for it. False
// when the handler could not be started at all; what it does afterwards is
// not our concern.
bool openBrowser(const std::string& url);

// Local time as "YYYY/MM/DD hh:mm:ss".
std::string localTimestamp(std::time_t when);

// An HTTP date (IMF-fixdate, always GMT).
std::string httpDate(std::time_t when);

}  // namespace mossbeam::platform
