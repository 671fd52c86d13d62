/*
 * Builds one map of full names from the stored files, adding the folders those names imply, and
 * answers lookups and listings from it. A sub-tree shares that map and differs only in its prefix,
 * which is put before each name looked up and filters the listing. The map is not changed once the
 * constructor has filled it.
 */
#include "store.hpp"

#include <algorithm>
#include <map>
#include <utility>

namespace mossbeam {

namespace {

// "a/b/c" gives "a/b", and a name without a slash gives ".", which ends the constructor's climb.
std::string_view parentOf(std::string_view name) {
    auto slash = name.rfind('/');
    return slash == std::string_view::npos ? std::string_view(".") : name.substr(0, slash);
}

std::string_view baseOf(std::string_view name) {
    auto slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

}  // namespace

struct Store::Tree {
    // Keyed by full name without any trailing "/"; folder names are owned
    // here because they are derived, file names point at static storage.
    std::map<std::string, Entry, std::less<>> byName;
};

Store::Store(const std::vector<StoredFile>& files) {
    auto tree = std::make_shared<Tree>();
    for (const auto& f : files) {
        if (!validName(f.name) || f.name == ".") continue;
        auto [it, fresh] = tree->byName.emplace(std::string(f.name), Entry{{}, false, f.data, f.size});
        // The first entry under a name wins; a later file of that name is dropped.
        if (!fresh) continue;
        // The name views the map's own key, which stays put as further entries are added and lives
        // as long as the tree.
        it->second.name = it->first;
        for (auto dir = parentOf(f.name); dir != "."; dir = parentOf(dir)) {
            auto [d, added] = tree->byName.emplace(std::string(dir), Entry{{}, true, nullptr, 0});
            // A folder already present had its own parents added with it, so the climb can stop
            // here.
            if (!added) break;
            d->second.name = d->first;
        }
    }
    tree_ = std::move(tree);
}

Store::Store(std::shared_ptr<const Tree> tree, std::string prefix)
    : tree_(std::move(tree)), prefix_(std::move(prefix)) {}

bool Store::validName(std::string_view name) {
    if (name == ".") return true;
    if (name.empty()) return false;
    std::size_t start = 0;
    while (true) {
        auto slash = name.find('/', start);
        auto elem = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // A leading, trailing or doubled slash shows up here as an empty element: "a/" leaves ""
        // after its slash.
        if (elem.empty() || elem == "." || elem == "..") return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

std::optional<Store::Entry> Store::lookup(std::string_view name) const {
    if (!validName(name)) return std::nullopt;
    if (name == ".") {
        // The root of a sub-tree is its folder; the root of the whole tree
        // is a folder that has no entry of its own.
        if (prefix_.empty()) return Entry{".", true, nullptr, 0};
        return lookupFull(std::string_view(prefix_).substr(0, prefix_.size() - 1));
    }
    std::string full = prefix_;
    full.append(name);
    return lookupFull(full);
}

std::optional<Store::Entry> Store::lookupFull(std::string_view full) const {
    auto it = tree_->byName.find(full);
    if (it == tree_->byName.end()) return std::nullopt;
    return it->second;
}

std::optional<Store> Store::sub(std::string_view folder) const {
    if (!validName(folder)) return std::nullopt;
    if (folder == ".") return *this;
    auto e = lookup(folder);
    if (!e || !e->folder) return std::nullopt;
    // The entry's name is the full one, so nesting works: "b" taken from the sub-tree "a/" gets
    // the prefix "a/b/".
    return Store(tree_, std::string(e->name) + "/");
}

std::vector<Store::Entry> Store::entries() const {
    std::vector<Entry> out;
    for (const auto& [name, e] : tree_->byName) {
        // The prefix's closing slash keeps "ab/x" out of the sub-tree "a/", and the folder "a"
        // itself is too short to match.
        if (name.size() > prefix_.size() && name.compare(0, prefix_.size(), prefix_) == 0) out.push_back(e);
    }
    // Map order would put "a/b/c" before "a/z"; comparing parents first, "a" before "a/b", turns
    // that round.
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        auto pa = parentOf(a.name), pb = parentOf(b.name);
        if (pa != pb) return pa < pb;
        return baseOf(a.name) < baseOf(b.name);
    });
    return out;
}

}  // namespace mossbeam
