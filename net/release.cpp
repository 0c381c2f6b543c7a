#include "net/release.h"

#include <cstring>

namespace upgrades::update {

namespace {

// The launcher's release files are named with this stem; older releases used the second one.
constexpr const char* current_stem = "Ironmark-Launcher-";
constexpr const char* older_stem = "FL3-Vidarod-";

bool starts_with(const std::string& text, const std::string& head) { return text.compare(0, head.size(), head) == 0; }

bool ends_with(const std::string& text, const char* tail)
{
    std::size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

const Asset* find_with_stem(const std::vector<Asset>& assets, const std::string& head, const char* suffix)
{
    // The two tests are independent, so the stem and the suffix may share characters
    // ("Ironmark-Launcher-mac.dmg" is the Mac file).
    for (const Asset& asset : assets)
        if (!asset.url.empty() && starts_with(asset.name, head) && ends_with(asset.name, suffix))
            return &asset;
    return nullptr;
}

} // namespace

const char* platform_file_text(Platform platform)
{
    switch (platform) {
    case Platform::windows:
        return "the Windows Setup";
    case Platform::mac:
        return "the Mac app (.dmg)";
    default:
        return "the Linux AppImage";
    }
}

const Asset* Release::find_asset(const std::string& part, const char* suffix) const
{
    if (const Asset* found = find_with_stem(assets, current_stem + part, suffix))
        return found;
    return find_with_stem(assets, older_stem + part, suffix);
}

const Asset* Release::asset_for(Platform platform) const
{
    switch (platform) {
    case Platform::windows:
        return find_asset("Setup-", ".exe");
    case Platform::mac:
        return find_asset("", "-mac.dmg");
    default:
        return find_asset("", "-x86_64.AppImage");
    }
}

const Asset* Release::portable_asset() const { return find_asset("", "-win64.zip"); }

} // namespace upgrades::update
