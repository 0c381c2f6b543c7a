#pragma once
// Threads of our own that may call SDL.

#include <functional>
#include <thread>
#include <utility>

namespace qxkit {

// SDL keeps data per thread (the text of the last error, for one) and frees it by itself only for
// threads it made. A thread made here hands that data back when its work ends, so a launcher that
// starts a thread per job or request does not keep a little of each one.
void release_sdl_thread_data();

template <typename Function, typename... Args>
std::thread own_thread(Function&& function, Args&&... args)
{
    return std::thread([function = std::forward<Function>(function),
                        ... args = std::forward<Args>(args)]() mutable {
        struct Release {
            ~Release() { release_sdl_thread_data(); }
        } release;
        std::invoke(std::move(function), std::move(args)...);
    });
}

} // namespace qxkit
