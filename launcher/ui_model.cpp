#include "launcher/ui_model.h"

namespace sdlfe {

bool UiModel::operator==(const UiModel& o) const
{
    if (screen != o.screen)
        return false;
    return head == o.head && heading == o.heading && heading_kind == o.heading_kind && game == o.game &&
           badge == o.badge && title == o.title && words == o.words && text == o.text && path == o.path &&
           status == o.status && status_kind == o.status_kind && package == o.package && stage == o.stage &&
           message == o.message && percent == o.percent && picker == o.picker && variant == o.variant &&
           fraction == o.fraction && notes_size == o.notes_size && notes_width == o.notes_width &&
           notes_gap == o.notes_gap && notes_line == o.notes_line && lines == o.lines && items == o.items &&
           notes == o.notes && panels == o.panels && rows == o.rows && empty == o.empty && page_notes == o.page_notes &&
           place_buttons == o.place_buttons;
}

const char* status_kind(int state)
{
    switch (state) {
    case 1:
        return "dim";
    case 2:
        return "going";
    case 3:
        return "good";
    case 5:
        return "bad";
    default:
        return "gray";
    }
}

} // namespace sdlfe
