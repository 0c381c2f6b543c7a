/*
 * Reads the trusted-sources JSON into Sources. read_sources checks for an object and its "sources"
 * format number, then fills catalog, keys and unsigned_sums through read_list, each with its own
 * count limit and element check. load_sources tries the file at the path first and falls back to
 * the text compiled into the program, aborting when even that does not read. The note it fills
 * says which copy was used and why.
 */
#include "net/sources.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "net/addresses.h"
#include "net/build_sources.h"
#include "platform/whole_file.h"

namespace upgrades::update {

namespace {

// A test run may name files on this computer; they must not climb out of where they point.
bool is_source_address(const std::string& text, bool allow_file)
{
    if (allow_file && text.compare(0, 8, "file:///") == 0)
        return text.find("..") == std::string::npos;
    return is_https_address(text);
}

// The number's leading sign and digits as a whole number ("1.5" is 1); huge values saturate.
long long whole_number(const std::string& text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Held at the limit before the step that would pass it: a wrapped value could come out
        // as any number, the supported format among them.
        int digit = text[i] - '0';
        // The test is value × 10 + digit > LLONG_MAX rearranged so nothing overflows; "12" steps
        // 0, 1, 12.
        value = value > (LLONG_MAX - digit) / 10 ? LLONG_MAX : value * 10 + digit;
    }
    // E.g. "-1" gives -1 and "1.9" gives 1, so "1.9" passes the format check below.
    return negative ? -value : value;
}

} // namespace

bool read_list(const std::vector<json::Member>& members, const std::string& name, bool required, std::size_t max_count,
               const ElementCheck& check, std::vector<std::string>* out, std::string* error)
{
    out->clear();
    const json::Value* list = nullptr;
    // The first member with this name is used; later duplicates are ignored.
    for (const json::Member& member : members) {
        if (member.key == name) {
            list = &member.value;
            break;
        }
    }
    if (list == nullptr) {
        // A missing optional list returns true with `out` empty and `error` unchanged.
        if (required)
            *error = "no " + name;
        return !required;
    }
    if (list->type != json::kind::array) {
        *error = name + " is not a list";
        return false;
    }
    // The count limit is checked before any element is examined.
    if (list->items.size() > max_count) {
        *error = name + " lists more than " + std::to_string(max_count);
        return false;
    }
    for (const json::Value& item : list->items) {
        if (item.type != json::kind::string) {
            *error = name + ": not a text is not one";
            return false;
        }
        // The check may change the copy, and duplicates are compared after that change, so two
        // spellings it makes equal count as twice.
        std::string copy = item.text;
        if (!check(copy)) {
            *error = name + ": " + item.text + " is not one";
            return false;
        }
        for (const std::string& taken : *out) {
            if (taken == copy) {
                *error = name + ": " + copy + " twice";
                return false;
            }
        }
        out->push_back(std::move(copy));
    }
    return true;
}

bool read_sources(const std::string& text, bool allow_file, Sources* out, std::string* error)
{
    *out = Sources();
    error->clear();
    json::Value top;
    if (!json::read_text(text, top, *error))
        return false;
    if (top.type != json::kind::object) {
        *error = "not an object";
        return false;
    }
    const json::Value* format = top.member("sources");
    if (format == nullptr || format->type != json::kind::number) {
        *error = "no sources number";
        return false;
    }
    if (whole_number(format->text) != 1) {
        *error = "a sources format (" + format->text + ") this launcher does not read";
        return false;
    }
    auto address = [allow_file](std::string& element) { return is_source_address(element, allow_file); };
    // The catalog list is required, holds at most 6 addresses and must not be empty.
    if (!read_list(top.members, "catalog", true, 6, address, &out->catalog, error))
        return false;
    if (out->catalog.empty()) {
        *error = "catalog lists no address";
        return false;
    }
    // The keys list must be present, but an empty one passes.
    if (!read_list(top.members, "keys", true, 8, is_key_hex, &out->keys, error))
        return false;
    return read_list(top.members, "unsigned_sums", false, 6, address, &out->unsigned_sums, error);
}

const std::string& builtin_sources_text()
{
    // A function-local static is built once, on first use, and its initialisation is thread-safe.
    static const std::string text = build::sources_json;
    return text;
}

Sources load_sources(const std::string& path, bool allow_file, std::string* note)
{
    std::string reason = "it is not there";
    std::string bytes;
    // An empty path, or a file that cannot be read, keeps the reason "it is not there".
    if (!path.empty() && sdlfe::read_whole_file(path, bytes)) {
        Sources from_file;
        std::string error;
        if (read_sources(bytes, allow_file, &from_file, &error)) {
            *note = "sources: " + path;
            return from_file;
        }
        reason = error;
    }
    Sources builtin;
    std::string error;
    // The built-in copy is read with allow_file false, so it never yields file addresses.
    if (!read_sources(builtin_sources_text(), false, &builtin, &error)) {
        std::fprintf(stderr, "the built-in sources.json cannot be read: %s\n", error.c_str());
        std::abort();
    }
    *note = "sources: the built-in copy (" + path + ": " + reason + ")";
    return builtin;
}

} // namespace upgrades::update
