// A clean-up that runs at every way out of a scope unless the work succeeded and dismissed it:
// the one place a half-made step is undone, instead of a call before every early return.
#pragma once

#include <utility>

namespace sdlfe {

template <class Cleanup> class OnExit {
public:
    explicit OnExit(Cleanup cleanup) : cleanup(std::move(cleanup)) {}
    ~OnExit()
    {
        if (armed)
            cleanup();
    }
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;

    void dismiss() { armed = false; }

private:
    Cleanup cleanup;
    bool armed = true;
};

// auto drop_staging = on_exit([&] { clear_staging(staging); });  ...  drop_staging.dismiss();
template <class Cleanup> [[nodiscard]] OnExit<Cleanup> on_exit(Cleanup cleanup)
{
    return OnExit<Cleanup>(std::move(cleanup));
}

} // namespace sdlfe
