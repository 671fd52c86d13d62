#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mossbeam {

// One file as the build stores it: a slash-separated name and its bytes,
// which live in static storage for the whole run.
struct StoredFile {
    std::string_view name;
    const unsigned char* data;
    std::size_t size;
};

// A read-only file tree over stored files. Folders are not stored; they
// exist because some file name passes through them.
class Store {
public:
    struct Entry {
        std::string_view name;  // full name in the underlying tree
        bool folder;
        const unsigned char* data;  // null for folders
        std::size_t size;           // 0 for folders

        std::string_view bytes() const { return {reinterpret_cast<const char*>(data), size}; }
    };

    explicit Store(const std::vector<StoredFile>& files);

    // Looks a name up relative to this tree's root. A name that breaks the
    // path rules (see validName) is never found.
    std::optional<Entry> lookup(std::string_view name) const;

    // The sub-tree rooted at a folder of this tree, or nothing when the
    // name is invalid or is not a folder.
    std::optional<Store> sub(std::string_view folder) const;

    // Every entry below this tree's root, ordered by parent folder and then
    // by own name, so a folder's files come before its sub-folders' files.
    std::vector<Entry> entries() const;

    // Relative, slash-separated, no leading or trailing "/", no empty, "."
    // or ".." element; "." alone names the root.
    static bool validName(std::string_view name);

private:
    struct Tree;
    Store(std::shared_ptr<const Tree> tree, std::string prefix);
    std::optional<Entry> lookupFull(std::string_view full) const;

    std::shared_ptr<const Tree> tree_;
    std::string prefix_;  // "" for the whole tree, else "folder/"
};

}  // namespace mossbeam
