/*
 * Turns folder settings into full program names by joining strings alone; whether a program exists
 * at such a name is left to the caller.
 */
#include "search_path.hpp"

namespace mossbeam {

std::vector<std::string> searchPath(std::string_view path, std::string_view program) {
    std::vector<std::string> candidates;
    for (;;) {
        auto end = path.find(':');
        // With no colon left, `end` is npos and this takes the whole rest. For program "x",
        // "/usr/bin:bin:/opt/" gives "/usr/bin/x" and "/opt/x".
        auto dir = path.substr(0, end);
        if (!dir.empty() && dir.front() == '/') {
            std::string candidate(dir);
            if (candidate.back() != '/') candidate.push_back('/');
            candidate.append(program);
            candidates.push_back(std::move(candidate));
        }
        if (end == std::string_view::npos) break;
        path.remove_prefix(end + 1);
    }
    return candidates;
}

std::wstring programInFolder(std::wstring_view folder, std::wstring_view program) {
    if (folder.empty()) return {};
    std::wstring name(folder);
    if (name.back() != L'\\' && name.back() != L'/') name.push_back(L'\\');
    name.append(program);
    return name;
}

}  // namespace mossbeam
