// The launcher's 38 numeric settings: time limits, release counts, download thresholds, progress
// and sound tuning, window size, frame pacing and on/off switches. Each has a compiled-in row and
// a current value. The launcher's run reads "launcher-settings.json" once at start, before it
// starts any thread; afterwards every thread reads the values through `setting` without a lock.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sdlfe {

// One row of the settings table. The unit and description are for people reading the file.
struct SettingDef {
    std::int32_t index = 0; // equal to the row's place in the table
    std::string_view key;   // the JSON key in the settings file
    double default_value = 0;
    double min = 0;
    double max = 0;
    bool whole_number = false; // the value is rounded to a whole number
    bool zero_allowed = false; // 0 is accepted besides [min, max]
    std::string_view unit;
    std::string_view description;
};

inline constexpr int setting_count = 38;

// Each setting's index by its key, so no caller spells an index as a bare number.
namespace setting_index {
enum : int {
    catalog_every_hours,
    catalog_at_start,
    catalog_seconds,
    art_seconds,
    releases_seconds,
    releases_count,
    update_check_seconds,
    update_check_count,
    sums_seconds,
    sums_signature_seconds,
    download_connect_seconds,
    download_slow_bytes_per_second,
    download_slow_seconds,
    download_switch_after_seconds,
    download_switch_window_seconds,
    download_switch_bytes_per_second,
    download_switch_max_seconds,
    game_first_frame_seconds,
    game_status_seconds,
    game_status_press_seconds,
    game_setup_describe_seconds,
    game_setup_search_seconds,
    mac_disk_image_seconds,
    linux_appimage_seconds,
    windows_uninstaller_seconds,
    bar_setup_share,
    bar_speed_seconds,
    bar_starting_seconds,
    bar_waiting_seconds,
    log_progress_seconds,
    window_width,
    window_height,
    vsync,
    frames_without_vsync,
    hidden_wake_ms,
    sound_hover_volume,
    sound_select_volume,
    send_update_counts,
};
} // namespace setting_index

// The table, in index order; fixed for the life of the process.
extern const std::array<SettingDef, setting_count> setting_defs;

// The name of the settings file in the assets folder and the write folder.
inline constexpr const char* settings_file_name = "launcher-settings.json";
// Longer files are refused unread.
inline constexpr std::uint64_t settings_file_limit = 1048576;

// The current value of the setting with this index (its default until a settings file changes
// it); 0 for an index outside the table. Callers convert to the type they need.
double setting(int index);

// Resets every value to its default, then reads "launcher-settings.json" from the first folder
// and then from the second (an empty folder text is skipped), so the second file wins for each
// key it sets. Answers the log lines, in order; the caller writes each with log_line.
std::vector<std::string> read_launcher_settings(const std::string& first_folder, const std::string& second_folder);

// Reads one settings text, applies its values and appends its log lines; `label` names the text
// in the lines (the file's path). A text that does not read as a JSON object changes nothing.
void apply_settings_text(const std::string& text, const std::string& label, std::vector<std::string>& lines);

} // namespace sdlfe
