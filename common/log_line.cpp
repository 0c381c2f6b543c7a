/*
 * Writes log lines, each built whole from a prefix, the text and a newline, then written with one
 * fwrite and flushed. The formatted variants render their printf arguments into a string first.
 * They measure with one vsnprintf call and write with a second.
 */
#include "common/log_line.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace sdlfe {

namespace {

constexpr std::string_view prefix = "fl3: launcher: ";
constexpr std::string_view game_prefix = "fl3launcher: ";

void write_line(std::string_view head, std::string_view text, LogTo to)
{
    std::string line;
    line.reserve(head.size() + text.size() + 1);
    line.append(head).append(text).push_back('\n');
    // Game lines and ordinary lines use the same write; only the prefix and stream differ.
    std::FILE* stream = to == LogTo::errors ? stderr : stdout;
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fflush(stream);
}

std::string formatted(const char* format, std::va_list args)
{
    std::va_list again;
    // The measuring call consumes `args`, so the writing call needs its own copy.
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    std::string text;
    // A negative size (a formatting error) or zero leaves the text empty, and the line holds only
    // the prefix.
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size));
        // The extra byte gives vsnprintf room for its terminating null in the slot a string keeps
        // past its last character.
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    }
    va_end(again);
    return text;
}

} // namespace

void log_line(std::string_view text, LogTo to) { write_line(prefix, text, to); }

void log_linef(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const std::string text = formatted(format, args);
    va_end(args);
    log_line(text);
}

void game_log_linef(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const std::string text = formatted(format, args);
    va_end(args);
    // Game lines always go to standard output.
    write_line(game_prefix, text, LogTo::output);
}

} // namespace sdlfe
