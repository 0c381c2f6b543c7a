// The launcher's one job slot: whether a new job may take it, and the fresh Work that does.
#include "common/log_line.h"
#include "launcher/launcher.h"

namespace sdlfe {

bool Launcher::job_slot_free()
{
    if (!work)
        return true;
    // Replacing the held Work would cancel a running job without a word and block in its join, or
    // lose the result of one that has ended but was not taken yet; either way finish_work would
    // never see it, and the job meter and the card that shows the job would stay as they were.
    set_status(work->title + " is still under way: wait for it to end, or CANCEL it.", false);
    log_linef("job: not started: %s", status_line.c_str());
    return false;
}

Work& Launcher::new_work(int kind)
{
    work = std::make_unique<Work>();
    work->kind = kind;
    return *work;
}

} // namespace sdlfe
