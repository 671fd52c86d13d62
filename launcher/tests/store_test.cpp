/*
 * Checks the read-only tree that holds the lesson's files: which names are valid, how lookup()
 * finds files and folders, how entries() orders them, and how sub() narrows the tree to one
 * folder. Names given to lookup() and sub() are relative to the tree's root, while the entries
 * keep their full stored names. The fixture provides the whole tree and its "dist" part, and the
 * last test builds a small Store from bad and repeated names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lesson_tree.hpp"
#include "store.hpp"

namespace mossbeam {
namespace {

using testing::bytesOf;

TEST(StoreName, PathRules) {
    struct Case {
        std::string_view name;
        bool valid;
    };
    // Rules apply to whole segments between slashes, so "..." and "a..b/c" pass while "a/../b"
    // fails. A lone "." is valid as the root itself, but not as part of a longer name. Empty
    // segments fail, which rules out leading, trailing and double slashes.
    const std::vector<Case> cases = {
        {".", true},      {"a", true},       {"a/b", true},   {"...", true},     {"a/.b", true},
        {"a..b/c", true}, {"A/B.png", true}, {"", false},     {"/", false},      {"/a", false},
        {"a/", false},    {"a//b", false},   {"./a", false},  {"a/.", false},    {"a/./b", false},
        {"..", false},    {"a/..", false},   {"../a", false}, {"a/../b", false}, {"./", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(Store::validName(c.name), c.valid);
    }
}

class LessonStore : public ::testing::Test {
protected:
    Store whole = testing::lessonStore();
    // Has to stay below whole, since members are initialised in the order they are declared.
    Store root = *whole.sub("dist");
};

TEST_F(LessonStore, LookupFollowsPathRulesAndCase) {
    struct Case {
        std::string_view name;
        enum { Missing, File, Folder } expect;
        std::string_view bytes;
    };
    // Names are matched exactly and never cleaned up, so "assets/../index.html" is missing
    // although index.html exists. The explicit length 11 keeps the zero byte after the 10
    // characters of "index.html"; without it the view would end early and find the file.
    const std::vector<Case> cases = {
        {"index.html", Case::File, testing::indexBytes},
        {"survey_qr.png", Case::File, testing::pngBytes},
        {"assets/index-C-RbUFCU.js", Case::File, testing::jsBytes},
        {"assets/index-Bmlrz2VO.css", Case::File, testing::cssBytes},
        {"assets", Case::Folder, {}},
        {".", Case::Folder, {}},
        {"INDEX.HTML", Case::Missing, {}},
        {"Assets", Case::Missing, {}},
        {"assets/", Case::Missing, {}},
        {"/index.html", Case::Missing, {}},
        {"assets//index-C-RbUFCU.js", Case::Missing, {}},
        {"./index.html", Case::Missing, {}},
        {"assets/../index.html", Case::Missing, {}},
        {"../dist/index.html", Case::Missing, {}},
        {"dist/index.html", Case::Missing, {}},
        {"index.html/", Case::Missing, {}},
        {"index", Case::Missing, {}},
        {"", Case::Missing, {}},
        {std::string_view("index.html\0", 11), Case::Missing, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        auto e = root.lookup(c.name);
        switch (c.expect) {
            case Case::Missing: EXPECT_FALSE(e.has_value()); break;
            case Case::Folder:
                // Asserting first ends the test before an empty result is dereferenced below.
                ASSERT_TRUE(e.has_value());
                EXPECT_TRUE(e->folder);
                EXPECT_EQ(e->size, 0u);
                break;
            case Case::File:
                ASSERT_TRUE(e.has_value());
                EXPECT_FALSE(e->folder);
                EXPECT_EQ(e->bytes(), c.bytes);
                break;
        }
    }
}

TEST_F(LessonStore, FilesAreServedFromTheirStorageNotCopies) {
    auto e = root.lookup("assets/index-C-RbUFCU.js");
    ASSERT_TRUE(e.has_value());
    // Compares addresses, not contents: equal bytes at another place would fail.
    EXPECT_EQ(e->data, bytesOf(testing::jsBytes));
}

TEST_F(LessonStore, EntriesComeInFolderThenNameOrder) {
    std::vector<std::pair<std::string, bool>> got;
    for (const auto& e : whole.entries()) got.emplace_back(std::string(e.name), e.folder);
    // Entries are grouped by their parent folder, then sorted by name, so everything directly in
    // "dist" precedes the contents of "dist/assets". A plain sort of full names would put the
    // asset files before "dist/index.html". Folders are listed too, although only files carry
    // bytes.
    const std::vector<std::pair<std::string, bool>> expected = {
        {"dist", true},
        {"dist/assets", true},
        {"dist/index.html", false},
        {"dist/survey_qr.png", false},
        {"dist/assets/index-Bmlrz2VO.css", false},
        {"dist/assets/index-C-RbUFCU.js", false},
    };
    EXPECT_EQ(got, expected);
}

TEST_F(LessonStore, SubTreeSeesOnlyItsOwnFolder) {
    std::vector<std::string> names;
    for (const auto& e : root.entries()) names.emplace_back(e.name);
    // The folder a subtree is rooted at is not among its own entries, so "dist" itself is gone,
    // yet the prefix stays on the names.
    EXPECT_EQ(names, (std::vector<std::string>{"dist/assets", "dist/index.html", "dist/survey_qr.png",
                                               "dist/assets/index-Bmlrz2VO.css", "dist/assets/index-C-RbUFCU.js"}));

    // Names are now relative to "assets", and ".." cannot climb back to its parent.
    auto assets = root.sub("assets");
    ASSERT_TRUE(assets.has_value());
    EXPECT_TRUE(assets->lookup("index-C-RbUFCU.js").has_value());
    EXPECT_FALSE(assets->lookup("index.html").has_value());
    EXPECT_FALSE(assets->lookup("../index.html").has_value());
}

TEST_F(LessonStore, SubNeedsAnExistingFolder) {
    struct Case {
        std::string_view name;
        bool ok;
    };
    // The "." row returns a tree for the root itself. A file name yields nothing, just like a
    // missing or malformed one.
    const std::vector<Case> cases = {
        {"dist", true},     {".", true},      {"dist/assets", true}, {"dist/index.html", false},
        {"missing", false}, {"/dist", false}, {"dist/", false},      {"Dist", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(whole.sub(c.name).has_value(), c.ok);
    }
}

TEST(Store, IgnoresStoredNamesThatBreakTheRulesAndDuplicates) {
    static const unsigned char a[] = {'a'};
    static const unsigned char b[] = {'b'};
    // The first of two equal names wins, so "ok/file" keeps a's bytes. The folder "ok" is never
    // listed here but comes from the path of its file, while rejected names such as "x/../y" leave
    // no folder behind.
    Store s({
        {"/abs", a, 1},
        {"x/../y", a, 1},
        {"ok/file", a, 1},
        {"ok/file", b, 1},
        {"trailing/", a, 1},
    });
    std::vector<std::string> names;
    for (const auto& e : s.entries()) names.emplace_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"ok", "ok/file"}));
    EXPECT_EQ(s.lookup("ok/file")->data, a);
}

}  // namespace
}  // namespace mossbeam
