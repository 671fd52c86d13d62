/*
 * Checks how a program name becomes full paths to try, from a colon-separated search list or from
 * one Windows folder. Both functions are compared purely as text in, text out.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "search_path.hpp"

namespace mossbeam {
namespace {

using Candidates = std::vector<std::string>;

TEST(SearchPath, LooksInEveryAbsoluteEntryInOrder) {
    EXPECT_EQ(searchPath("/usr/local/bin:/usr/bin:/bin", "xdg-open"),
              (Candidates{"/usr/local/bin/xdg-open", "/usr/bin/xdg-open", "/bin/xdg-open"}));
    // A slash already ending the entry is not doubled.
    EXPECT_EQ(searchPath("/opt/tools/", "open"), Candidates{"/opt/tools/open"});
    EXPECT_EQ(searchPath("/", "open"), Candidates{"/open"});
}

// Each of these entries stands for the current folder or a folder below it.
TEST(SearchPath, SkipsEmptyAndRelativeEntries) {
    // Dropped entries leave the order of the rest intact. "~/bin" counts as relative because it
    // has no leading slash, and a list with no absolute entry gives no candidates.
    const std::vector<std::pair<std::string, Candidates>> cases = {
        {":/usr/bin", {"/usr/bin/xdg-open"}},
        {"/usr/bin:", {"/usr/bin/xdg-open"}},
        {"/usr/bin::/bin", {"/usr/bin/xdg-open", "/bin/xdg-open"}},
        {".:/usr/bin", {"/usr/bin/xdg-open"}},
        {"bin:./tools:../x:~/bin:/bin", {"/bin/xdg-open"}},
        {"", {}},
        {":", {}},
        {".", {}},
    };
    // The quotes make an empty list visible in a failure message.
    for (const auto& [path, expected] : cases) EXPECT_EQ(searchPath(path, "xdg-open"), expected) << '"' << path << '"';
}

TEST(ProgramInFolder, JoinsTheSystemFolderAndTheProgram) {
    // The separator is added only when missing, so "C:\" gives "C:\rundll32.exe". An empty folder
    // gives an empty result, not a bare program name that would be searched for elsewhere.
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"C:\\Windows\\system32", L"C:\\Windows\\system32\\rundll32.exe"},
        {L"C:\\Windows\\system32\\", L"C:\\Windows\\system32\\rundll32.exe"},
        {L"C:\\", L"C:\\rundll32.exe"},
        {L"\\\\server\\share\\system32", L"\\\\server\\share\\system32\\rundll32.exe"},
        {L"", L""},
    };
    for (const auto& [folder, expected] : cases) EXPECT_EQ(programInFolder(folder, L"rundll32.exe"), expected);
}

}  // namespace
}  // namespace mossbeam
