// The launcher's assets folder: fonts, sounds, pictures, the UI document and the default JSON files.
#pragma once

#include <string>

namespace sdlfe {

// "assets/launcher" under the program's base folder when that is a folder (links followed);
// otherwise the empty text. Nothing is created.
std::string assets_folder();

} // namespace sdlfe
