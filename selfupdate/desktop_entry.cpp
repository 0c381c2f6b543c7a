/*
 * Keeps a desktop-entry file as its lines plus the [first, end) span of its "[Desktop Entry]"
 * group, so value and set touch only that group and text rejoins every line as read. The static
 * helpers split an Exec= value's first word from its arguments and quote a replacement program.
 */
#include "selfupdate/desktop_entry.h"

namespace sdlfe::own {

namespace {

const char* const group = "[Desktop Entry]";

// Quoted as the desktop-entry rules quote an Exec= word when it holds anything but plain letters.
std::string quoted(const std::string& word)
{
    // A word with none of these bytes comes back as it is; `/opt/my app/run` comes back wrapped in
    // double quotes.
    if (word.find_first_of(" \t\"'\\$`") == std::string::npos)
        return word;
    std::string out = "\"";
    for (char c : word) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// The end of the first word of an Exec= value and the word itself.
std::size_t first_word(const std::string& exec, std::string& word)
{
    word.clear();
    std::size_t i = 0;
    if (!exec.empty() && exec[0] == '"') {
        for (i = 1; i < exec.size() && exec[i] != '"'; ++i) {
            // Inside quotes a backslash takes the next byte literally. The returned end is past
            // the closing quote, or the value's end when none closes it.
            if (exec[i] == '\\' && i + 1 < exec.size())
                ++i;
            word += exec[i];
        }
        return i < exec.size() ? i + 1 : i;
    }
    while (i < exec.size() && exec[i] != ' ' && exec[i] != '\t')
        word += exec[i++];
    return i;
}

} // namespace

DesktopEntry::DesktopEntry(const std::string& text)
{
    // Lets text() end with a newline exactly when the input did: "a\nb" splits into "a" and "b"
    // and comes back without one.
    ended_with_newline = text.empty() || text.back() == '\n';
    for (std::size_t start = 0; start < text.size();) {
        std::size_t stop = text.find('\n', start);
        if (stop == std::string::npos)
            stop = text.size();
        lines.push_back(text.substr(start, stop - start));
        start = stop + 1;
    }
    // A line starting with '[' opens a group: before the desktop group it is skipped, after it it
    // ends the span. first is at least 1 once found, so 0 means none.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind('[', 0) != 0)
            continue;
        if (first != 0) {
            end = i;
            return;
        }
        if (lines[i] == group) {
            first = i + 1;
            end = lines.size();
        }
    }
}

std::string DesktopEntry::value(const std::string& key) const
{
    for (std::size_t i = first; i < end; ++i)
        if (lines[i].rfind(key + "=", 0) == 0)
            return lines[i].substr(key.size() + 1);
    return std::string();
}

void DesktopEntry::set(const std::string& key, const std::string& value)
{
    for (std::size_t i = first; i < end; ++i) {
        if (lines[i].rfind(key + "=", 0) == 0) {
            lines[i] = key + "=" + value;
            return;
        }
    }
    if (first == 0) {
        lines.push_back(group);
        first = end = lines.size();
    }
    // After the group's last line, before the blank lines that part it from the next group.
    std::size_t at = end;
    // For "[Desktop Entry]", "Name=x", "", "[Other]", end is 3, at moves back to 2, and the key
    // goes before the blank line.
    while (at > first && lines[at - 1].empty())
        --at;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), key + "=" + value);
    ++end;
}

std::string DesktopEntry::text() const
{
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i)
        out += lines[i] + (i + 1 < lines.size() || ended_with_newline ? "\n" : "");
    return out;
}

std::string DesktopEntry::exec_program(const std::string& exec)
{
    std::string word;
    (void)first_word(exec, word);
    return word;
}

std::string DesktopEntry::with_program(const std::string& exec, const std::string& program)
{
    std::string word;
    const std::size_t rest = first_word(exec, word);
    // The rest starts at the space before the arguments, so `"/a b/x" %U` with program /y gives
    // `/y %U`.
    return quoted(program) + exec.substr(rest);
}

} // namespace sdlfe::own
