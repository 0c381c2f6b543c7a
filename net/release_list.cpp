/*
 * Turns a release home's JSON text into Release values. read_releases parses the text, requires a
 * top-level array and hands each object element to release_of. release_of reads the tag, body,
 * draft and prerelease flags, and each asset's name, download address and size, through three
 * member readers that give an empty string, false or zero when a member is missing or of another
 * type.
 */
#include "net/release_list.h"

#include <cstdlib>

#include "common/json.h"

namespace upgrades::update {

namespace {

using json::Value;

std::string string_member(const Value& object, const char* name)
{
    const Value* found = object.member(name);
    return found != nullptr && found->type == json::kind::string ? found->text : std::string();
}

bool bool_member(const Value& object, const char* name)
{
    const Value* found = object.member(name);
    return found != nullptr && found->type == json::kind::boolean && found->flag;
}

// The number's text read from its leading digits ("1.5e3" reads 1); a leading minus negates the
// value modulo 2^64, and a value too large for 64 bits reads as the largest one.
std::uint64_t size_member(const Value& object, const char* name)
{
    const Value* found = object.member(name);
    if (found == nullptr || found->type != json::kind::number)
        return 0;
    return std::strtoull(found->text.c_str(), nullptr, 10);
}

Release release_of(const Value& object)
{
    Release release;
    release.tag = string_member(object, "tag_name");
    release.body = string_member(object, "body");
    release.draft = bool_member(object, "draft");
    release.prerelease = bool_member(object, "prerelease");
    const Value* assets = object.member("assets");
    if (assets != nullptr && assets->type == json::kind::array) {
        for (const Value& item : assets->items) {
            // A non-object entry in "assets" is skipped; the release itself is still kept.
            if (item.type != json::kind::object)
                continue;
            release.assets.push_back(
                {string_member(item, "name"), string_member(item, "browser_download_url"), size_member(item, "size")});
        }
    }
    return release;
}

} // namespace

bool read_releases(const std::string& text, std::vector<Release>* out, std::string* error)
{
    // Cleared before parsing and filled only after every check passes, so `out` is empty on each
    // failure path.
    out->clear();
    Value list;
    if (!json::read_text(text, list, *error))
        return false;
    if (list.type != json::kind::array) {
        *error = "not a list of releases";
        return false;
    }
    for (const Value& item : list.items) {
        if (item.type != json::kind::object)
            continue;
        Release release = release_of(item);
        // A release whose "tag_name" is missing or not a string reads an empty tag through
        // string_member and is dropped here, while its neighbours are kept.
        if (!release.tag.empty())
            out->push_back(std::move(release));
    }
    return true;
}

} // namespace upgrades::update
