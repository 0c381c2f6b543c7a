// The confirm screen's builder: the answers of the question that confirm_kind names.
#include "launcher/launcher.h"

namespace sdlfe {

// Adds CHANGE FOLDER, then the amber action, then BACK. It answers the action's index in items,
// taken right after it is added, so BACK is not counted.
int Launcher::add_confirm_trio(int id, const char* label)
{
    add_item(37, "go", "CHANGE FOLDER", "", true);
    add_item(id, "go", label, "", true).style = "amber";
    const int go = static_cast<int>(items.size()) - 1;
    add_item(12, "go", "BACK", "", true);
    return go;
}

// Answers the index in items of the amber answer for confirm_kind, or -1 when the question has no
// amber answer. Every id added here is one that press_fixed handles.
int Launcher::build_confirm_items()
{
    // Adds an amber item and answers its index, which is the last slot right after it is added.
    const auto amber = [&](int id, const char* place, const char* label) {
        add_item(id, place, label, "", true).style = "amber";
        return static_cast<int>(items.size()) - 1;
    };
    // Each case adds its answers in screen order, and every path ends with a way back (BACK or
    // CANCEL) except the old-copy question, whose KEEP IT plays that part.
    switch (confirm_kind) {
    case confirm_found_copy:
        add_item(33, "found", found_name, found_line, true);
        return add_confirm_trio(30, "INSTALL");
    case confirm_move_data:
        add_item(43, "go", "MOVE", "", true);
        add_item(12, "go", "BACK", "", true);
        return -1;
    case confirm_old_copy:
        add_item(44, "go", "REMOVE THE OLD COPY", "", true);
        add_item(45, "go", "KEEP IT", "", true);
        return -1;
    case confirm_vulkan:
        add_item(90, "go", "TRY AGAIN", "", true);
        add_item(12, "go", "BACK", "", true);
        return -1;
    case confirm_file_failed:
        add_item(131, "go", "ADD ANYWAY", "", true);
        add_item(12, "go", "BACK", "", true);
        return -1;
    case confirm_where_to:
        return add_confirm_trio(38, "DOWNLOAD");
    case confirm_no_music: {
        // PLAY WITHOUT MUSIC is amber, while the two picks offer a disc instead.
        const int play = amber(36, "plates", "PLAY WITHOUT MUSIC");
        add_item(33, "pick", "PICK A FILE", "An image, a .zip, or any file of it", true);
        add_item(35, "pick", "PICK A FOLDER", "The disc's, or its image's", true);
        add_item(12, "foot", "BACK", "", true);
        return play;
    }
    case confirm_needs: {
        // With games still needed, the amber answer installs them; ask shows INSTALL rather than
        // INSTALL ALL.
        if (!needs_state.needed.empty()) {
            const int go = amber(39, "go", needs_state.ask ? "INSTALL" : "INSTALL ALL");
            add_item(12, "go", "CANCEL", "", true);
            return go;
        }
        // With nothing needed and ask set, only BACK is offered; otherwise INSTALL ANYWAY
        // proceeds.
        if (needs_state.ask) {
            add_item(12, "go", "BACK", "", true);
            return -1;
        }
        const int go = amber(39, "go", "INSTALL ANYWAY");
        add_item(12, "go", "CANCEL", "", true);
        return go;
    }
    default:
        add_item(12, "go", "BACK", "", true);
        return -1;
    }
}

} // namespace sdlfe
