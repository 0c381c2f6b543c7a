/*
 * Turns the configuration file's text into five launcher options. read_startup_config reads the
 * file from the write folder and hands its text to apply_startup_config, which matches the start
 * of each line against a fixed table of keys. Keys marked legacy have their values converted from
 * the old code page.
 */
#include "app/startup_config.h"

#include <string_view>

#include "common/code_pages.h"
#include "common/config.h"
#include "platform/read_file.h"

namespace sdlfe {

void apply_startup_config(const std::string& text, LauncherOptions& options)
{
    const struct {
        std::string_view key; // with its "="
        std::string LauncherOptions::*field;
        bool legacy; // an older program may have written it in the legacy code page
    } keys[] = {
        {"install=", &LauncherOptions::install, true},       {"fl1_game=", &LauncherOptions::fl1_game, true},
        {"jf_install=", &LauncherOptions::jf_install, true}, {"jf_notes=", &LauncherOptions::jf_notes, false},
        {"fl3_notes=", &LauncherOptions::fl3_notes, false},
    };
    for (std::string_view rest = text; !rest.empty();) {
        std::string_view line = qxkit::take_line(rest);
        // Each key with its "=" is at least 8 characters long ("install=" is the shortest), so a
        // shorter line can match none of them.
        if (line.size() < 8)
            continue;
        for (const auto& key : keys) {
            if (line.substr(0, key.key.size()) != key.key)
                continue;
            std::string value(line.substr(key.key.size()));
            // The value runs to the end of the line with nothing trimmed. A line holding only the
            // key sets the field to empty text.
            options.*key.field = key.legacy ? from_old_code_page(value) : value;
            break;
        }
    }
}

void read_startup_config(const std::string& write_dir, LauncherOptions& options)
{
    if (write_dir.empty())
        return;
    qxkit::FileRead read = qxkit::read_file(write_dir + "/" + config_file_name, config_file_limit);
    // Only a read that covered the whole file is applied, so a file cut short by the size limit
    // sets no values.
    if (read.end == qxkit::ReadEnd::whole)
        apply_startup_config(read.bytes, options);
}

} // namespace sdlfe
