/*
 * Fits UTF-8 text into pixel widths by measuring candidate strings with a caller's Measure.
 * cut_to_width removes a growing span from the middle, wrap_lines places words through wrap_words
 * and splits words that are too wide, and clamp_lines halves its way to the longest prefix that
 * still wraps into the allowed lines. The helpers keep every cut point off continuation bytes.
 */
#include "launcher/text_fit.h"

namespace sdlfe {
namespace {

// The byte length of the first count characters of text (all of it when it has fewer).
size_t bytes_of_characters(const std::string& text, size_t count)
{
    // Steps over one lead byte and then its continuation bytes per character. Example: a two-byte
    // character followed by "a", with count 1, gives 2.
    size_t at = 0;
    for (size_t seen = 0; at < text.size() && seen < count; ++seen) {
        ++at;
        while (at < text.size() && is_continuation(static_cast<unsigned char>(text[at])))
            ++at;
    }
    return at;
}

// Moves a cut position back or forward until it no longer lies inside a character.
size_t boundary_back(const std::string& text, size_t at)
{
    // Stops at 0 or at the end, so a cut at text.size() stays where it is.
    while (at > 0 && at < text.size() && is_continuation(static_cast<unsigned char>(text[at])))
        --at;
    return at;
}

size_t boundary_forward(const std::string& text, size_t at)
{
    while (at < text.size() && is_continuation(static_cast<unsigned char>(text[at])))
        ++at;
    return at;
}

// Drops trailing spaces, commas, full stops, colons and semicolons.
std::string trimmed_end(std::string text)
{
    while (!text.empty()) {
        const char last = text.back();
        if (last != ' ' && last != ',' && last != '.' && last != ':' && last != ';')
            break;
        text.pop_back();
    }
    return text;
}

const std::string& ellipsis()
{
    static const std::string text = "\xE2\x80\xA6";
    return text;
}

} // namespace

std::string cut_to_width(const std::string& text, size_t keep, int width, const Measure& measure)
{
    // keep is counted in characters, not bytes.
    const size_t head_bytes = bytes_of_characters(text, keep);
    if (measure(text) <= width || text.size() <= head_bytes)
        return text;
    const std::string head = text.substr(0, head_bytes);
    const std::string rest = text.substr(head_bytes);
    const size_t n = rest.size();
    // i is the number of bytes dropped from rest, and each try keeps n - i bytes, two fifths of
    // them from the start. Example: n=20, i=10 keeps 10, before=4 and after_start=14, so bytes
    // 0-3, then "...", then bytes 14-19. When no try fits, only the head and "..." are left.
    for (size_t i = 1; i < n; ++i) {
        const size_t kept = n - i;
        const size_t before = boundary_back(rest, kept * 2 / 5);
        const size_t after_start = boundary_forward(rest, n - (kept - kept * 2 / 5));
        std::string candidate = head + rest.substr(0, before) + "..." + rest.substr(after_start);
        if (measure(candidate) <= width)
            return candidate;
    }
    return head + "...";
}

std::vector<std::string> wrap_words(const std::string& text, const PlaceWord& place)
{
    std::vector<std::string> lines;
    std::string line, word;
    for (const char byte : text) {
        if (byte == ' ' || byte == '\n') {
            if (!word.empty())
                place(word, line, lines);
            word.clear();
            if (byte == '\n') {
                lines.push_back(line);
                line.clear();
            }
        } else {
            word += byte;
        }
    }
    if (!word.empty())
        place(word, line, lines);
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

std::vector<std::string> wrap_lines(const std::string& text, int width, const Measure& measure)
{
    return wrap_words(text, [&](std::string& word, std::string& line, std::vector<std::string>& lines) {
        // A word that fits after a space on the current line is appended to it.
        std::string candidate = line.empty() ? word : line + " " + word;
        if (measure(candidate) <= width) {
            line = std::move(candidate);
            return;
        }
        if (!line.empty())
            lines.push_back(line);
        line.clear();
        // A word wider than a line is split into pieces that each fit. Each piece is at least one
        // character, so the loop always shrinks the word; what remains starts the next line.
        while (measure(word) > width) {
            // The longest start of whole characters that fits; at least the first character.
            size_t fits = 0;
            size_t at = 0;
            while (at < word.size()) {
                const size_t next = boundary_forward(word, at + 1);
                if (measure(word.substr(0, next)) > width)
                    break;
                fits = next;
                at = next;
            }
            if (fits == 0)
                fits = boundary_forward(word, 1);
            lines.push_back(word.substr(0, fits));
            word.erase(0, fits);
        }
        line = word;
    });
}

std::string clamp_lines(const std::string& text, int max_lines, int width, const Measure& measure, bool* cut)
{
    if (cut)
        *cut = false;
    // max_lines of zero or less means no limit.
    if (max_lines <= 0 || static_cast<int>(wrap_lines(text, width, measure).size()) <= max_lines)
        return text;
    if (cut)
        *cut = true;
    // Binary search over the prefix length, with mid rounded up so that low = mid still moves. low
    // ends at the longest prefix that, trimmed and with the ellipsis, wraps within max_lines, or 0
    // when none does.
    size_t low = 0, high = text.size();
    while (low < high) {
        const size_t mid = (low + high + 1) / 2;
        const std::string candidate = trimmed_end(text.substr(0, mid)) + ellipsis();
        if (static_cast<int>(wrap_lines(candidate, width, measure).size()) > max_lines)
            high = mid - 1;
        else
            low = mid;
    }
    size_t h = low;
    if (h > 0 && h < text.size())
        h = boundary_back(text, h);
    // A cut inside a word moves back to the space before it when that space is at most 16 bytes
    // back; longer words are cut in the middle. trimmed_end then drops the space.
    if (h < text.size() && text[h] != ' ') {
        const size_t space = text.rfind(' ', h);
        if (space != std::string::npos && h - space <= 16)
            h = space;
    }
    return trimmed_end(text.substr(0, h)) + ellipsis();
}

} // namespace sdlfe
