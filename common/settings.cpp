/*
 * Turns settings texts into the shared table of current values. `read_launcher_settings` resets
 * every value to its default, reads the settings file from each given folder in turn and hands
 * each readable text to `apply_settings_text`, then adds one line for each value left different
 * from its default. `apply_settings_text` parses the text as JSON, warns about a newer version,
 * and passes each member that names a table row to `apply_member`, which converts, rounds and
 * clamps the value before storing it. Every problem becomes a log line rather than a failure.
 */
#include "common/settings.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/json.h"
#include "common/paths.h"
#include "common/settings_values.h"
#include "platform/read_file.h"

namespace sdlfe {

namespace {

namespace json = upgrades::json;

// The settings-file version this launcher understands.
constexpr double understood_version = 1;

using settings_detail::values;

// Up to ten significant digits, so 1 prints as "1" and 0.25 as "0.25" in every log line.
std::string g10(double number)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", number);
    return text;
}

// A decimal conversion of a number's text that ignores the C locale; a text that does not
// convert gives 0, and a value too large to hold gives an infinity as strtod would.
double to_double(const std::string& text)
{
    double result = 0;
    // `from_chars` reads digits without regard to the C locale.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), result);
    if (ec == std::errc::invalid_argument)
        return 0;
    // `strtod` rereads just the matched digits to give its own out-of-range answer, an infinity
    // for "1e999", which `apply_member` then treats as too large.
    if (ec == std::errc::result_out_of_range)
        return std::strtod(std::string(text.data(), end).c_str(), nullptr);
    return result;
}

// Linear search of the table by key; null for an unknown key.
const SettingDef* find_def(std::string_view key)
{
    for (const SettingDef& def : setting_defs)
        if (def.key == key)
            return &def;
    return nullptr;
}

// Only such a 0-to-1 whole-number row accepts a JSON true or false; elsewhere a boolean counts as
// not a number.
bool is_on_off(const SettingDef& def) { return def.min == 0 && def.max == 1 && def.whole_number; }

void reset_to_defaults()
{
    for (const SettingDef& def : setting_defs)
        values[static_cast<std::size_t>(def.index)] = def.default_value;
}

void check_version(const json::Value& top, const std::string& label, std::vector<std::string>& lines)
{
    const json::Value* version = top.member("version");
    // A file without "version" is read without any line.
    if (version == nullptr)
        return;
    // A number up to 1 passes silently; a higher number, or a version given as a string, logs its
    // text, and any other type logs an empty one, yet reading still goes on.
    if (version->type == json::kind::number && to_double(version->text) <= understood_version)
        return;
    std::string text =
        (version->type == json::kind::number || version->type == json::kind::string) ? version->text : std::string();
    lines.push_back("settings: " + label + ": version " + text + " is newer than this launcher's " +
                    g10(understood_version) + ": the keys it knows are read");
}

// Applies one member that names a setting; answers whether a value was counted as read.
bool apply_member(const SettingDef& def, const json::Value& value, const std::string& label,
                  std::vector<std::string>& lines)
{
    const std::string key(def.key);
    double raw = 0;
    if (value.type == json::kind::boolean && is_on_off(def)) {
        raw = value.flag ? 1 : 0;
    } else if (value.type == json::kind::number) {
        raw = to_double(value.text);
    } else {
        lines.push_back("settings: " + label + ": " + key + " is not a number: " + g10(def.default_value) + " used");
        values[static_cast<std::size_t>(def.index)] = def.default_value;
        // The default is stored even when an earlier file set this key, and the member is not
        // counted as read.
        return false;
    }
    if (!std::isfinite(raw)) {
        lines.push_back("settings: " + label + ": " + key + " " + value.text +
                        " is too large to hold: " + g10(def.default_value) + " used");
        // The default then goes through the rounding and clamping below and the member still
        // counts as read.
        raw = def.default_value;
    }
    double rounded = def.whole_number ? std::round(raw) : raw;
    double result = rounded;
    // With min 1, max 10 and whole numbers, 2.6 becomes 3 with the whole-number line, and 12.4
    // rounds to 12 and is held at 10 with only the outside line. A row with `zero_allowed` keeps a
    // rounded 0 unclamped, even when 0 lies below min.
    if (!(def.zero_allowed && rounded == 0)) {
        if (result < def.min)
            result = def.min;
        else if (result > def.max)
            result = def.max;
    }
    // -0.4 rounds to -0, which compares equal to 0; storing 0 makes it positive zero.
    if (result == 0)
        result = 0; // no "-0" in the lines
    bool held = result != rounded;
    if (rounded != raw && !held)
        lines.push_back("settings: " + label + ": " + key + " " + value.text + " is a whole number: " + g10(result) +
                        " used");
    if (held)
        lines.push_back("settings: " + label + ": " + key + " " + value.text + " is outside " + g10(def.min) + " to " +
                        g10(def.max) + (def.zero_allowed ? " (or 0)" : "") + ": " + g10(result) + " used");
    // The adjusted value is stored, not the one in the text.
    values[static_cast<std::size_t>(def.index)] = result;
    return true;
}

} // namespace

double setting(int index)
{
    // An index outside the table answers 0 rather than reading past the array.
    if (index < 0 || index >= setting_count)
        return 0;
    return values[static_cast<std::size_t>(index)];
}

void apply_settings_text(const std::string& text, const std::string& label, std::vector<std::string>& lines)
{
    json::Value top;
    std::string reason;
    if (!json::read_text(text, top, reason) || top.type != json::kind::object) {
        // The reason is empty when the JSON read succeeded but its top is not an object.
        if (reason.empty())
            reason = "not an object";
        lines.push_back("settings: " + label + " does not read (" + reason + "): nothing in it used");
        return;
    }
    check_version(top, label, lines);
    int count = 0;
    for (const json::Member& member : top.members) {
        // "version" and keys beginning with '_' are skipped without a line and not counted.
        if (member.key == "version" || (!member.key.empty() && member.key[0] == '_'))
            continue;
        const SettingDef* def = find_def(member.key);
        if (def == nullptr) {
            lines.push_back("settings: " + label + ": " + member.key + " is not a setting: ignored");
            continue;
        }
        if (apply_member(*def, member.value, label, lines))
            ++count;
    }
    // The count includes members that were rounded or clamped, but not ones replaced by the
    // default because they were not numbers.
    lines.push_back("settings: " + label + ": " + std::to_string(count) + " read");
}

std::vector<std::string> read_launcher_settings(const std::string& first_folder, const std::string& second_folder)
{
    std::vector<std::string> lines;
    // Each call starts from the defaults, so no value from an earlier call survives.
    reset_to_defaults();
    // The second folder is read last, so its values overwrite the first folder's key by key.
    for (const std::string* folder : {&first_folder, &second_folder}) {
        if (folder->empty())
            continue;
        std::string path = join_path(*folder, settings_file_name);
        qxkit::FileRead file = qxkit::read_file(path, settings_file_limit);
        switch (file.end) {
        case qxkit::ReadEnd::whole:
            apply_settings_text(file.bytes, path, lines);
            break;
        case qxkit::ReadEnd::too_long:
            // The limit is `settings_file_limit`, 1048576 bytes, which this line calls 1 MB.
            lines.push_back("settings: " + path + " is over 1 MB: not read");
            break;
        case qxkit::ReadEnd::failed:
            lines.push_back("settings: " + path + " could not be read (" + file.error + "): not read");
            break;
        case qxkit::ReadEnd::missing:
        case qxkit::ReadEnd::not_opened:
            break; // an absent or closed file is the usual case: no line
        }
    }
    // Compared after both files were applied, so these lines show the values in effect.
    for (const SettingDef& def : setting_defs) {
        double value = values[static_cast<std::size_t>(def.index)];
        if (value != def.default_value)
            lines.push_back("settings: " + std::string(def.key) + " " + g10(value) + " (default " +
                            g10(def.default_value) + ")");
    }
    return lines;
}

} // namespace sdlfe
