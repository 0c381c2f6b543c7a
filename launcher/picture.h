// Reading the launcher's pictures (PNG, through libpng) into SDL surfaces. The emblem and opaque
// badge pictures lose their dark surroundings: cropped to what is bright and given alpha by
// brightness.
#pragma once

#include <string>

struct SDL_Surface;

namespace sdlfe {

// The most pixels a side of a picture may have: the launcher shows none larger, and the memory a
// picture takes follows the size its header declares, not the size of its file.
inline constexpr int largest_picture_side = 4096;

// The picture folder/name as an ARGB8888 surface (the caller frees it), or null when it cannot be
// read; a picture with a side larger than largest_picture_side counts as unreadable. A name that
// could reach outside the folder ('/', '\' or "..") is refused: picture names come from fetched
// catalogs too.
SDL_Surface* load_picture(const std::string& folder, const std::string& name);

// Whether a picture name is a plain file name that stays inside the folder it is joined to.
bool is_plain_picture_name(const std::string& name);

} // namespace sdlfe
