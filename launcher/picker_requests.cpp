// The Launcher's picker requests: a press records one; the frame loop shows its notice, asks for
// the dialog and takes the answer.
#include "launcher/launcher.h"

namespace sdlfe {

namespace {

void reset_answer(PickerAnswer& answer, int purpose)
{
    std::lock_guard lock(answer.mutex);
    answer.what = purpose;
    answer.path.clear();
    answer.answered = false;
    answer.cancelled = false;
}

} // namespace

void Launcher::ask_file(int purpose, const SDL_DialogFileFilter* filters, int count)
{
    reset_answer(*picker.answer, purpose);
    picker.wanted = true;
    picker.focus_logged = false;
    picker.notice = true;
    picker.folder = false;
    picker.link_copy = purpose == pick_link;
    picker.filters = filters;
    picker.filter_count = count;
}

void Launcher::ask_folder(int purpose)
{
    reset_answer(*picker.answer, purpose);
    picker.wanted = true;
    picker.focus_logged = false;
    picker.notice = true;
    picker.folder = true;
    picker.link_copy = false;
}

} // namespace sdlfe
