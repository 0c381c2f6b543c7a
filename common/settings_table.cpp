// The compiled-in rows of the launcher settings. A constant, so the table is whole
// before any code runs.
#include "common/settings.h"
#include "common/settings_values.h"

namespace sdlfe {

// Each row starts with its own index and key, and the values array below takes each row's
// default_value. Rows must stay in index order because the check below compares each row's index
// with its position. A table with fewer rows than setting_count leaves the missing rows zeroed,
// index 0 included, so the check fails at the first missing slot; more rows than setting_count do
// not compile.
constexpr std::array<SettingDef, setting_count> setting_defs = {{
    {0, "catalog_every_hours", 4, 4, 168, false, true, "hours",
     "the games catalog fetched again while the launcher stays open"},
    {1, "catalog_at_start", 1, 0, 1, true, false, "1 on, 0 off",
     "the games catalog fetched at the start (off: new games only on CHECK FOR UPDATES)"},
    {2, "catalog_seconds", 15, 5, 120, true, false, "seconds",
     "time allowed for the catalog, and again for its signature"},
    {3, "art_seconds", 15, 5, 120, true, false, "seconds", "time allowed for a badge or card the catalog names"},
    {4, "releases_seconds", 15, 5, 120, true, false, "seconds", "time allowed for a game's releases list"},
    {5, "releases_count", 20, 10, 40, true, false, "releases", "releases asked for in each game's list"},
    {6, "update_check_seconds", 20, 5, 120, true, false, "seconds",
     "time allowed for the launcher's own releases list"},
    {7, "update_check_count", 40, 20, 100, true, false, "releases", "releases asked for in the launcher's list"},
    {8, "sums_seconds", 60, 15, 300, true, false, "seconds", "time allowed for a package's SHA256SUMS"},
    {9, "sums_signature_seconds", 30, 10, 300, true, false, "seconds", "time allowed for its signature"},
    {10, "download_connect_seconds", 20, 5, 120, true, false, "seconds",
     "a download gives up when it cannot connect in this long"},
    {11, "download_slow_bytes_per_second", 1024, 1, 65536, true, false, "bytes a second",
     "a download slower than this..."},
    {12, "download_slow_seconds", 60, 15, 600, true, false, "seconds", "...for this long is given up"},
    {13, "download_switch_after_seconds", 60, 15, 1800, true, false, "seconds",
     "a game's original files: a source is left for the next one listed only after this long..."},
    {14, "download_switch_window_seconds", 30, 10, 300, true, false, "seconds",
     "...its speed the average over this long..."},
    {15, "download_switch_bytes_per_second", 262144, 0, 10485760, true, false, "bytes a second",
     "...when slower than this (0: never)..."},
    {16, "download_switch_max_seconds", 1200, 0, 7200, true, false, "seconds",
     "...or when at that speed it would end after this long (0: never). The last source is never left"},
    {17, "game_first_frame_seconds", 20, 5, 300, false, false, "seconds",
     "after PLAY, how long before the status line says the game is slow to start"},
    {18, "game_status_seconds", 10, 3, 120, true, false, "seconds", "time allowed for a game's status at the start"},
    {19, "game_status_press_seconds", 30, 5, 300, true, false, "seconds",
     "the same, asked again when PLAY finds it unknown"},
    {20, "game_setup_describe_seconds", 10, 3, 60, true, false, "seconds",
     "time allowed for a game to say what its setup offers"},
    {21, "game_setup_search_seconds", 120, 30, 600, true, false, "seconds",
     "time allowed for a game's search for its files"},
    {22, "mac_disk_image_seconds", 120, 30, 600, true, false, "seconds",
     "Mac: time allowed to open an update's or a game's disk image"},
    {23, "linux_appimage_seconds", 600, 60, 3600, true, false, "seconds",
     "Linux: time allowed to unpack a game's AppImage"},
    {24, "windows_uninstaller_seconds", 300, 60, 1800, true, false, "seconds",
     "Windows: time allowed for a game's own uninstaller"},
    {25, "bar_setup_share", 0.15, 0, 0.5, false, false, "fraction", "the setting-up step's share of one progress bar"},
    {26, "bar_speed_seconds", 5, 1, 30, false, false, "seconds", "the speed shown is the average over this long"},
    {27, "bar_starting_seconds", 2, 0, 10, false, false, "seconds",
     "\"starting...\" until the bytes have come this long"},
    {28, "bar_waiting_seconds", 10, 3, 120, false, false, "seconds",
     "\"waiting for the server...\" after this long without a byte"},
    {29, "log_progress_seconds", 1, 1, 60, false, false, "seconds", "a running download's log line at most this often"},
    {30, "window_width", 1280, 640, 7680, true, false, "pixels", "the window's width at the start (--window WxH wins)"},
    {31, "window_height", 720, 360, 4320, true, false, "pixels", "its height"},
    {32, "vsync", 1, 0, 1, true, false, "1 on, 0 off", "frames paced to the display"},
    {33, "frames_without_vsync", 60, 30, 240, true, false, "a second", "frames a second when vsync is off"},
    {34, "hidden_wake_ms", 100, 50, 500, true, false, "milliseconds",
     "while covered, minimized or behind a game, the launcher wakes this often"},
    {35, "sound_hover_volume", 0.7, 0, 1, false, false, "0 to 1", "the menu's rollover sound"},
    {36, "sound_select_volume", 1, 0, 1, false, false, "0 to 1", "the menu's select sound"},
    {37, "send_update_counts", 1, 0, 1, true, false, "1 on, 0 off (or true, false)",
     "after an install or update, tell the project's site which game and versions (counts only, nothing about the "
     "player)"},
}};

// Each row sits at its own index, and the key constants follow the table.
static_assert([] {
    // Runs at compile time over every slot. Removing the releases_count row, for instance, would
    // leave update_check_seconds, whose index is 6, at position 5, and the build would stop.
    for (int i = 0; i < setting_count; ++i)
        if (setting_defs[static_cast<std::size_t>(i)].index != i)
            return false;
    // Reached only when every position matched, so each index from 0 to setting_count - 1 appears
    // exactly once.
    return true;
}());
// Spot checks that named setting_index constants lead to their own keys. If the window_width
// constant held window_height's index, 31, the key found would be "window_height" and the build
// would stop.
static_assert(setting_defs[setting_index::send_update_counts].key == "send_update_counts");
static_assert(setting_defs[setting_index::window_width].key == "window_width");
static_assert(setting_defs[setting_index::bar_setup_share].key == "bar_setup_share");

// constinit makes the compiler fill the array before any code runs, so a read during another
// file's static start-up already sees the defaults. The lambda is evaluated at compile time.
constinit std::array<double, setting_count> settings_detail::values = [] {
    // Zeroed first. The index check above proves every slot has a row, so after the loop a slot is
    // zero only when its row's default is zero.
    std::array<double, setting_count> v{};
    for (const SettingDef& def : setting_defs)
        v[static_cast<std::size_t>(def.index)] = def.default_value;
    return v;
}();

} // namespace sdlfe
