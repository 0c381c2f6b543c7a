// Stand-in bodies of the launcher's version records; the owner of selfupdate/ deletes each as its
// real body lands.
#include "selfupdate/launcher_records.h"

namespace sdlfe::own {

bool read_update_note(const std::string&, std::string*, std::string*, bool*) { return false; }

int note_launcher_version(const std::string&, bool, bool, const std::string&, std::string*) { return 0; }

} // namespace sdlfe::own
