/*
 * Writes the install record as comment and key=value lines and reads it back. The reader skips
 * comments, lines without '=', and unknown keys, and when a key repeats the last value wins.
 */
#include "games/install_record.h"

#include <string_view>

#include "common/split_text.h"

namespace sdlfe::games {

std::string install_record_text(const InstallRecord& record)
{
    std::string text = "# Installed by the Ferrolance 3 Vidarod launcher. This folder is the launcher's: "
                       "UPDATE replaces it.\n";
    text += "game=" + record.game + "\n";
    text += "tag=" + record.tag + "\n";
    text += "file=" + record.file + "\n";
    text += "sha256=" + record.sha256 + "\n";
    text += "from=" + record.from + "\n";
    return text;
}

bool read_install_record(const std::string& text, InstallRecord& record)
{
    record = InstallRecord{};
    for (const std::string_view line : text_lines(text)) {
        std::size_t equals = line.find('=');
        // Each line is split at its first '=', so a value may itself contain '='.
        if (!line.empty() && line.front() != '#' && equals != std::string_view::npos) {
            std::string_view key = line.substr(0, equals);
            std::string value(line.substr(equals + 1));
            if (key == "game")
                record.game = value;
            else if (key == "tag")
                record.tag = value;
            else if (key == "file")
                record.file = value;
            else if (key == "sha256")
                record.sha256 = value;
            else if (key == "from")
                record.from = value;
        }
    }
    // Only the game key decides success; the other fields may stay empty.
    return !record.game.empty();
}

} // namespace sdlfe::games
