#include "common/log_line.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace sdlfe {

namespace {

constexpr std::string_view prefix = "fl3: launcher: ";

} // namespace

void log_line(std::string_view text, LogTo to)
{
    std::string line;
    line.reserve(prefix.size() + text.size() + 1);
    line.append(prefix).append(text).push_back('\n');
    std::FILE* stream = to == LogTo::errors ? stderr : stdout;
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fflush(stream);
}

void log_linef(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size));
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    }
    va_end(again);
    log_line(text);
}

} // namespace sdlfe
