/*
 * Backs the UI's System and Files services with SDL. The clock comes from SDL's nanosecond ticks
 * and logging goes through log_line. File handles are SDL stream pointers cast to integers, with 0
 * meaning no file; every call that takes a handle accepts 0 and returns 0 or false for it.
 */
#include "launcher/ui_files.h"

#include <SDL3/SDL.h>


#include "common/log_line.h"
#include "common/paths.h"

namespace sdlfe {
namespace {

SDL_IOStream* as_stream(uintptr_t file) { return reinterpret_cast<SDL_IOStream*>(file); }

} // namespace

System::System() : created(SDL_GetTicksNS()) {}

// Nanoseconds since construction divided by 1e9, so 1,500,000,000 ns gives 1.5.
double System::elapsed_time() const { return static_cast<double>(SDL_GetTicksNS() - created) / 1e9; }

void System::join_path(std::string& translated, const std::string&, const std::string& path) const
{
    translated = path;
}

bool System::log_message(Message type, const std::string& message) const
{
    // Both branches return true; only always, error, assert and warning messages reach the error
    // log.
    if (type == Message::info || type == Message::debug)
        return true;
    log_line("ui: " + message, LogTo::errors);
    return true;
}

uintptr_t Files::open(const std::string& path)
{
    const std::string full = join_path(join_path(base, "ui"), path);
    return reinterpret_cast<uintptr_t>(SDL_IOFromFile(full.c_str(), "rb"));
}

void Files::close(uintptr_t file)
{
    if (file != 0)
        SDL_CloseIO(as_stream(file));
}

size_t Files::read(void* buffer, size_t size, uintptr_t file)
{
    return file == 0 ? 0 : SDL_ReadIO(as_stream(file), buffer, size);
}

bool Files::seek(uintptr_t file, long offset, int origin)
{
    if (file == 0)
        return false;
    const SDL_IOWhence whence = origin == 0 ? SDL_IO_SEEK_SET : origin == 1 ? SDL_IO_SEEK_CUR : SDL_IO_SEEK_END;
    return SDL_SeekIO(as_stream(file), offset, whence) >= 0;
}

size_t Files::tell(uintptr_t file)
{
    if (file == 0)
        return 0;
    const Sint64 at = SDL_TellIO(as_stream(file));
    return at < 0 ? 0 : static_cast<size_t>(at);
}

// Seeks to the end to read the size, then back to the saved position, so a read in progress is not
// disturbed.
size_t Files::length(uintptr_t file)
{
    const size_t at = tell(file);
    if (!seek(file, 0, 2))
        return 0;
    const size_t end = tell(file);
    seek(file, static_cast<long>(at), 0);
    return end;
}

bool Files::load_file(const std::string& path, std::string& out)
{
    out.clear();
    const uintptr_t file = open(path);
    if (file == 0)
        return false;
    out.resize(length(file));
    // Shrinks the string to what was actually read, so a short read gives a shorter string and
    // still returns true.
    out.resize(read(out.data(), out.size(), file));
    close(file);
    return true;
}

} // namespace sdlfe
