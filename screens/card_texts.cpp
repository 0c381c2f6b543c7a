/*
 * Builds the display strings of cards and the game page from version data and flags. official_text
 * combines two private checks into one verdict. official_data accepts an empty version or "1.0",
 * plus two 1.2 forms only for the main game. official_stamp accepts the prefix followed by digits
 * with exactly two inner dots. The remaining functions are independent formatters that keep no
 * state.
 */
#include "screens/card_texts.h"

#include "common/ascii.h"
#include "net/versions.h"

namespace sdlfe {

namespace {

// A program stamp of ours: the prefix, then three dotted numbers (a missing number between two
// dots is still ours; only the dots' count and the ends are checked).
bool official_stamp(const std::string& stamp, const std::string& prefix)
{
    // compare also fails when the stamp is shorter than the prefix. "v2.4.0" with prefix "v"
    // leaves "2.4.0": two dots and all digits, so it is official. "v1.0" has one dot and fails.
    if (stamp.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::string rest = stamp.substr(prefix.size());
    if (rest.empty() || rest.front() == '.' || rest.back() == '.')
        return false;
    int dots = 0;
    for (const char c : rest) {
        if (c == '.')
            ++dots;
        else if (c < '0' || c > '9')
            return false;
    }
    return dots == 2;
}

bool official_data(const std::string& data, bool expansion)
{
    if (data.empty() || data == "1.0")
        return true;
    return !expansion && (data == "1.0 with 1.2 files" || data == "1.2");
}

} // namespace

std::string official_text(const std::string& data_version, const std::string& program_stamp, bool expansion)
{
    const bool data_ok = official_data(data_version, expansion);
    // Expansion stamps must start with "jf-v" and main-game stamps with "v", so the same stamp
    // cannot pass for both.
    const bool program_ok = official_stamp(program_stamp, expansion ? "jf-v" : "v");
    if (data_ok && program_ok)
        return "official";
    std::string parts;
    if (!data_ok)
        parts = "data";
    // With both checks failing, parts becomes "data, program", giving "modified (data, program)".
    if (!program_ok)
        parts += parts.empty() ? "program" : ", program";
    return "modified (" + parts + ")";
}

std::string versions_text(const std::string& data_version, const std::string& program_stamp)
{
    std::string text;
    // "unknown" gets its own wording, and an empty data version adds nothing at all.
    if (data_version == "unknown")
        text = "data unknown (a mod?), ";
    else if (!data_version.empty())
        text = "data " + data_version + ", ";
    if (!program_stamp.empty())
        text += "program " + program_stamp + ", ";
    return text;
}

std::vector<std::string> split_ready_text(const std::string& text, const std::string& folder)
{
    std::string rest = text;
    // Trailing commas and spaces are trimmed first. "Ready: in Games, " becomes "Ready: in Games"
    // and splits into {"Ready", "in Games", folder}. Text without ": " stays whole before the
    // folder.
    while (!rest.empty() && (rest.back() == ',' || rest.back() == ' '))
        rest.pop_back();
    const size_t colon = rest.find(": ");
    if (rest.size() >= 2 && colon != std::string::npos)
        return {rest.substr(0, colon), rest.substr(colon + 2), folder};
    return {rest, folder};
}

std::string card_summary(const GameCard& card)
{
    std::string text;
    for (size_t i = 0; i < card.lines.size(); ++i) {
        // Lines {"Ready:", "v1"} join as "Ready: v1", while {"A", "B"} join as "A: B". The first
        // line is never preceded by a separator.
        if (i > 0)
            text += !text.empty() && text.back() == ':' ? " " : ": ";
        text += card.lines[i];
    }
    return text;
}

UpdateButton update_button(bool checking, int count, bool busy)
{
    // Checking wins over any count; busy only disables the button and never changes its label.
    if (checking)
        return {"CHECKING...", "flat updates", false};
    if (count <= 0)
        return {"CHECK FOR UPDATES", "flat updates", !busy};
    // A count of 3 shows "UPDATE ALL (3)" with the pulsing amber style.
    return {"UPDATE ALL (" + std::to_string(count) + ")", "amber updates pulse", !busy};
}

std::string upper_copy(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        c = upper_ascii(c);
    return out;
}

std::string capitalized(const std::string& text)
{
    if (text.empty())
        return text;
    std::string out = text;
    out[0] = upper_ascii(out[0]);
    return out;
}

std::string version_words(const std::string& version)
{
    // An empty version or "unknown" gives no words, so the caller's sentence simply starts without
    // them.
    if (version.empty() || version == "unknown")
        return "";
    return "Version " + upgrades::update::tag_version(version) + ", ";
}

std::string name_with_version(const std::string& name, const std::string& version)
{
    if (version.empty() || version == "unknown")
        return name;
    return name + " " + version;
}

std::string lacks_words(const std::string& name, bool no_music, const std::string& word, bool no_word)
{
    if (no_music && no_word)
        return name + " \xC2\xB7 no music or " + word;
    if (no_music)
        return name + " \xC2\xB7 no music";
    if (no_word)
        return name + " \xC2\xB7 no " + word;
    return name;
}

} // namespace sdlfe
