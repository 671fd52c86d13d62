/*
 * Normalizes slash-separated paths and converts between raw bytes and percent escapes. The
 * functions share no state and none calls another, so a caller picks the order; cleaning does not
 * decode, and "%2e%2e" stays an ordinary element.
 */
#include "paths.hpp"

#include <vector>

namespace mossbeam {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Taking an unsigned char keeps both digit indexes within 0 to 15, even for bytes above 0x7f.
void appendEscaped(std::string& out, unsigned char c) {
    static const char digits[] = "0123456789ABCDEF";
    out.push_back('%');
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
}

bool isUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

}  // namespace

// Resolves the elements on a stack of views into the input, then joins them: "/a/../b/" becomes
// "/b/".
std::string cleanPath(std::string_view path) {
    std::vector<std::string_view> kept;
    std::size_t start = 0;
    while (start <= path.size()) {
        auto slash = path.find('/', start);
        auto end = slash == std::string_view::npos ? path.size() : slash;
        auto elem = path.substr(start, end - start);
        if (elem == "..") {
            // At the root there is nothing to remove, so "/../a" gives "/a" and cannot climb
            // higher.
            if (!kept.empty()) kept.pop_back();
        } else if (!elem.empty() && elem != ".") {
            kept.push_back(elem);
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    std::string out;
    out.reserve(path.size() + 1);
    for (auto elem : kept) {
        out.push_back('/');
        out.append(elem);
    }
    if (out.empty()) return "/";
    // The root has already returned, so it never gains a second slash.
    if (!path.empty() && path.back() == '/') out.push_back('/');
    return out;
}

// Decodes in a single pass, so "%2541" gives "%41"; one malformed escape rejects the whole text.
std::optional<std::string> percentDecode(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '%') {
            out.push_back(raw[i]);
            continue;
        }
        // An escape needs three characters from here on; this also keeps the two reads below in
        // bounds.
        if (raw.size() - i < 3) return std::nullopt;
        int hi = hexValue(raw[i + 1]);
        int lo = hexValue(raw[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return out;
}

// A literal percent sign is escaped too, which is what lets percentDecode restore the exact input.
std::string escapePath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (unsigned char c : path) {
        switch (c) {
            case '/':
            case '!':
            case '$':
            case '&':
            case '\'':
            case '(':
            case ')':
            case '*':
            case '+':
            case ',':
            case ';':
            case '=':
            case ':':
            case '@': out.push_back(static_cast<char>(c)); break;
            default:
                if (isUnreserved(c))
                    out.push_back(static_cast<char>(c));
                else
                    appendEscaped(out, c);
        }
    }
    return out;
}

// Percent signs pass through, so escapes already in the query are not escaped twice.
std::string escapeQuery(std::string_view query) {
    std::string out;
    out.reserve(query.size());
    for (unsigned char c : query) {
        if (c <= 0x20 || c >= 0x7f)
            appendEscaped(out, c);
        else
            out.push_back(static_cast<char>(c));
    }
    return out;
}

}  // namespace mossbeam
