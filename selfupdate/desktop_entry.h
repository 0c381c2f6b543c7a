// Reading and changing the few keys of a desktop-entry file that a taskbar pin needs, keeping
// every other line as it was.
#pragma once

#include <string>
#include <vector>

namespace sdlfe::own {

class DesktopEntry {
public:
    explicit DesktopEntry(const std::string& text);

    // The value of a key of the "[Desktop Entry]" group; empty when it is missing.
    std::string value(const std::string& key) const;
    // Sets the key in that group, adding it at the group's end when it is missing.
    void set(const std::string& key, const std::string& value);
    std::string text() const;

    // The program of an Exec= value (its first word, unquoted), and the value with its program
    // replaced and the arguments kept.
    static std::string exec_program(const std::string& exec);
    static std::string with_program(const std::string& exec, const std::string& program);

private:
    std::vector<std::string> lines;
    bool ended_with_newline = true;
    // [first, end) of the "[Desktop Entry]" group's lines; both 0 when there is none.
    std::size_t first = 0, end = 0;
};

} // namespace sdlfe::own
