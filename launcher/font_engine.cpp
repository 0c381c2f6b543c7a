/*
 * Turns TrueType data into measured and drawn text through FreeType. FontEngine owns the library
 * and one FT_Face per family, and caches a FontFace per family and pixel size. Each FontFace owns
 * an FT_Size on the shared face and activates it before its FreeType calls, since a face has one
 * active size at a time. Glyphs are cached by code point and rasterised on first draw into a
 * shelf-packed RGBA atlas, which is uploaded as one texture whenever new glyphs were added.
 * Measuring and drawing walk text with the same advance-plus-kerning rule, so a measured width
 * matches the drawn one.
 */
#include "launcher/font_engine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include "launcher/ui_render.h"

namespace sdlfe {
namespace {

// Stands for malformed UTF-8 and is the glyph looked up when a face lacks a character; when it is
// missing itself, no further lookup follows.
constexpr char32_t replacement = 0xFFFD;

// FreeType metrics are 26.6 fixed point (1/64 pixel); adding 32 before the shift rounds to
// nearest, e.g. 100 (1.5625 px) gives 132 >> 6 = 2.
int round_26_6(long value) { return static_cast<int>((value + 32) >> 6); }

// Adding 63 rounds up instead, e.g. 65 gives 128 >> 6 = 2, so ascent and descent never lose a
// partly covered pixel row.
int ceil_26_6(long value) { return static_cast<int>((value + 63) >> 6); }

} // namespace

// Requires at < text.size(). Lead bytes C2 to DF, E0 to EF and F0 to F4 open 2-, 3- and 4-byte
// forms; C0, C1, F5 upward and a stray continuation byte give U+FFFD after consuming only that
// byte.
char32_t next_character(std::string_view text, size_t& at)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at++);
    if (first < 0x80)
        return first;
    int more = 0;
    char32_t code = 0;
    if (first >= 0xC2 && first <= 0xDF) {
        more = 1;
        code = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        more = 2;
        code = first & 0x0F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        more = 3;
        code = first & 0x07;
    } else {
        return replacement;
    }
    // A truncated sequence or a byte that is not a continuation stops here, leaving at on that
    // byte so the next call starts from it.
    for (int i = 0; i < more; ++i) {
        if (at >= text.size() || (byte(at) & 0xC0) != 0x80)
            return replacement;
        code = (code << 6) | (byte(at++) & 0x3F);
    }
    // Overlong 3- and 4-byte forms, values past U+10FFFF and UTF-16 surrogates are rejected;
    // 2-byte overlongs are already excluded by the C2 lower bound.
    if ((more == 2 && code < 0x800) || (more == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF))
        return replacement;
    return code;
}

// If FT_New_Size fails, size_ stays null and every metric but size stays 0; glyph and raster then
// hand back empty glyphs, so text measures as 0 and draws nothing.
FontFace::FontFace(FT_FaceRec_* library_face, int px) : face_(library_face), size_(nullptr)
{
    FT_Face face = face_;
    FT_Size size = nullptr;
    if (FT_New_Size(face, &size) == 0) {
        size_ = size;
        FT_Activate_Size(size);
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
        const FT_Size_Metrics& m = size->metrics;
        metrics_.ascent = ceil_26_6(m.ascender);
        metrics_.descent = ceil_26_6(-m.descender);
        metrics_.line_height = round_26_6(m.height);
        // Fallback for a face without an 'x' or whose 'x' fails to load; otherwise the hinted 'x'
        // outline's height replaces it.
        metrics_.x_height = px / 2;
        const FT_UInt x_index = FT_Get_Char_Index(face, 'x');
        if (x_index != 0 && FT_Load_Glyph(face, x_index, FT_LOAD_TARGET_LIGHT) == 0)
            metrics_.x_height = round_26_6(face->glyph->metrics.height);
    }
    metrics_.size = px;
    has_kerning_ = FT_HAS_KERNING(face);
}

FontFace::~FontFace()
{
    if (size_ != nullptr)
        FT_Done_Size(size_);
}

// ASCII glyphs sit in a fixed array and others in an unordered_map, whose element references
// survive later insertions; draw relies on that while it holds pointers to earlier glyphs. An
// entry counts as present before it is loaded, so a failed load is not retried and leaves advance
// 0.
FontFace::Glyph& FontFace::glyph(char32_t code)
{
    Glyph* found = nullptr;
    if (code < 128) {
        found = &ascii_[code];
        if (ascii_loaded_[code])
            return *found;
        ascii_loaded_[code] = true;
    } else {
        auto [it, fresh] = others_.try_emplace(code);
        if (!fresh)
            return it->second;
        found = &it->second;
    }
    if (size_ == nullptr)
        return *found;
    FT_Face face = face_;
    // Every size of the family shares face_, so this face's size must be made active before
    // loading.
    FT_Activate_Size(size_);
    found->index = FT_Get_Char_Index(face, code);
    if (found->index == 0 && code != replacement)
        found->index = FT_Get_Char_Index(face, replacement);
    if (FT_Load_Glyph(face, found->index, FT_LOAD_TARGET_LIGHT) == 0)
        found->advance = round_26_6(face->glyph->advance.x);
    return *found;
}

// Index 0 means no previous glyph (the start of a text) or a missing one, and gets no kerning.
int FontFace::kerning(unsigned left, unsigned right)
{
    if (!has_kerning_ || left == 0 || right == 0)
        return 0;
    FT_Vector delta{};
    FT_Activate_Size(size_);
    if (FT_Get_Kerning(face_, left, right, FT_KERNING_DEFAULT, &delta) != 0)
        return 0;
    return round_26_6(delta.x);
}

// Example: "AV" adds A's advance, then kerning(A, V) plus V's advance; the first character gets no
// kerning because previous starts at 0.
int FontFace::string_width(std::string_view text)
{
    int width = 0;
    unsigned previous = 0;
    for (size_t at = 0; at < text.size();) {
        const Glyph& g = glyph(next_character(text, at));
        width += kerning(previous, g.index) + g.advance;
        previous = g.index;
    }
    return width;
}

int FontFace::space_width() { return glyph(U' ').advance; }

// Shelf packing: glyphs go left to right along a shelf as tall as its tallest glyph plus padding,
// and a glyph that overruns the row opens a new shelf below. Each glyph keeps one empty pixel to
// its right and below.
bool FontFace::place_in_atlas(int width, int height, int& x, int& y)
{
    constexpr int padding = 1;
    constexpr int most_height = 4096;
    // A glyph as wide as the atlas or wider can never fit.
    if (width + padding > atlas_width_)
        return false;
    if (shelf_x_ + width + padding > atlas_width_) {
        shelf_y_ += shelf_height_;
        shelf_x_ = 0;
        shelf_height_ = 0;
    }
    if (shelf_y_ + height + padding > atlas_height_) {
        // Height starts at 64 and doubles until the shelf fits, e.g. a 20-pixel glyph at shelf_y_
        // 60 needs 81 rows, so 64 becomes 128; past 4096 the glyph is refused.
        int grown = atlas_height_ == 0 ? 64 : atlas_height_;
        while (shelf_y_ + height + padding > grown)
            grown *= 2;
        if (grown > most_height)
            return false;
        // The width never changes and rows are stored top to bottom, so growing only appends
        // zeroed rows and glyphs already placed keep their positions.
        atlas_.resize(static_cast<size_t>(atlas_width_) * grown * 4, 0);
        atlas_height_ = grown;
    }
    x = shelf_x_;
    y = shelf_y_;
    shelf_x_ += width + padding;
    shelf_height_ = std::max(shelf_height_, height + padding);
    return true;
}

void FontFace::raster(Glyph& g)
{
    // Marked first, so a glyph that fails to load, is not grey-scale, is empty (a space) or finds
    // no atlas room is not tried again; it keeps width 0 and draw skips it while still advancing
    // the pen.
    g.rastered = true;
    if (size_ == nullptr)
        return;
    FT_Face face = face_;
    FT_Activate_Size(size_);
    if (FT_Load_Glyph(face, g.index, FT_LOAD_TARGET_LIGHT | FT_LOAD_RENDER) != 0)
        return;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0)
        return;
    const int width = static_cast<int>(bitmap.width);
    const int height = static_cast<int>(bitmap.rows);
    int x = 0, y = 0;
    if (!place_in_atlas(width, height, x, y))
        return;
    for (int row = 0; row < height; ++row) {
        const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        uint8_t* target = atlas_.data() + (static_cast<size_t>(y + row) * atlas_width_ + x) * 4;
        for (int column = 0; column < width; ++column) {
            const uint8_t coverage = source[column];
            target[column * 4 + 0] = coverage;
            target[column * 4 + 1] = coverage;
            target[column * 4 + 2] = coverage;
            target[column * 4 + 3] = coverage;
        }
    }
    g.left = face->glyph->bitmap_left;
    g.top = face->glyph->bitmap_top;
    g.width = width;
    g.height = height;
    g.atlas_x = x;
    g.atlas_y = y;
    atlas_dirty_ = true;
}

void FontFace::draw(Renderer& renderer, std::string_view text, int x, int y, PremultipliedColor color)
{
    // Glyphs are placed first, so the atlas holds every one of them before it becomes a texture.
    struct Placed {
        const Glyph* glyph;
        int x;
    };
    std::vector<Placed> placed;
    placed.reserve(text.size());
    int pen = x;
    unsigned previous = 0;
    for (size_t at = 0; at < text.size();) {
        Glyph& g = glyph(next_character(text, at));
        pen += kerning(previous, g.index);
        if (!g.rastered)
            raster(g);
        if (g.width > 0)
            placed.push_back({&g, pen});
        pen += g.advance;
        previous = g.index;
    }
    if (placed.empty())
        return;
    // The whole atlas is uploaded again whenever glyphs were added since the last upload; the old
    // texture is released first.
    if (atlas_dirty_ || texture_ == 0) {
        if (texture_ != 0)
            renderer.release_texture(texture_);
        texture_ = renderer.generate_texture(atlas_.data(), atlas_width_, atlas_height_);
        atlas_dirty_ = false;
    }
    // A failed upload leaves texture_ 0, which makes the next draw try again.
    if (texture_ == 0)
        return;
    std::vector<UiVertex> vertices;
    std::vector<int> indices;
    vertices.reserve(placed.size() * 4);
    indices.reserve(placed.size() * 6);
    // Texture coordinates are fractions of the current atlas size, e.g. x 128 in a 256-wide atlas
    // gives u 0.5; they are taken after the upload so a grown atlas is matched.
    const float u_scale = 1.0f / static_cast<float>(atlas_width_);
    const float v_scale = 1.0f / static_cast<float>(atlas_height_);
    for (const Placed& p : placed) {
        const Glyph& g = *p.glyph;
        const float left = static_cast<float>(p.x + g.left);
        // Screen y grows downward while bitmap top is measured upward from the baseline, so the
        // quad's top is y minus top.
        const float top = static_cast<float>(y - g.top);
        const float right = left + static_cast<float>(g.width);
        const float bottom = top + static_cast<float>(g.height);
        const float u0 = static_cast<float>(g.atlas_x) * u_scale;
        const float v0 = static_cast<float>(g.atlas_y) * v_scale;
        const float u1 = static_cast<float>(g.atlas_x + g.width) * u_scale;
        const float v1 = static_cast<float>(g.atlas_y + g.height) * v_scale;
        const int base = static_cast<int>(vertices.size());
        vertices.push_back({left, top, color.r, color.g, color.b, color.a, u0, v0});
        vertices.push_back({right, top, color.r, color.g, color.b, color.a, u1, v0});
        vertices.push_back({right, bottom, color.r, color.g, color.b, color.a, u1, v1});
        vertices.push_back({left, bottom, color.r, color.g, color.b, color.a, u0, v1});
        for (const int corner : {0, 1, 2, 0, 2, 3})
            indices.push_back(base + corner);
    }
    renderer.draw_now(vertices, indices, texture_);
}

void FontFace::release_texture(Renderer& renderer)
{
    if (texture_ != 0)
        renderer.release_texture(texture_);
    texture_ = 0;
}

// On failure library_ stays null, ready() is false and add_family refuses every font.
FontEngine::FontEngine()
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) == 0)
        library_ = library;
}

FontEngine::~FontEngine()
{
    // Sizes go first: each FontFace frees its FT_Size on the shared FT_Face, which must happen
    // before the faces and the library are closed.
    faces_.clear();
    for (auto& [family, face] : families_)
        FT_Done_Face(face);
    if (library_ != nullptr)
        FT_Done_FreeType(library_);
}

bool FontEngine::add_family(const std::string& family, const unsigned char* bytes, size_t size)
{
    if (library_ == nullptr || bytes == nullptr || size == 0)
        return false;
    FT_Face face = nullptr;
    // The new face is opened before the old one is touched, so bytes FreeType cannot read leave an
    // existing family as it was.
    if (FT_New_Memory_Face(library_, bytes, static_cast<FT_Long>(size), 0, &face) != 0)
        return false;
    if (auto old = families_.find(family); old != families_.end()) {
        // Every cached size of the replaced family is dropped, since their FT_Size objects belong
        // to the old face about to be freed; pointers to those FontFaces become invalid.
        for (auto it = faces_.begin(); it != faces_.end();)
            it = it->first.first == family ? faces_.erase(it) : std::next(it);
        FT_Done_Face(old->second);
    }
    families_[family] = face;
    return true;
}

FontFace* FontEngine::face(const std::string& family, int px)
{
    if (px < 1)
        return nullptr;
    // Cached by family and size, so repeated calls return the same FontFace, which lives until the
    // engine ends or the family is replaced.
    auto key = std::make_pair(family, px);
    if (auto found = faces_.find(key); found != faces_.end())
        return found->second.get();
    auto face = families_.find(family);
    if (face == families_.end())
        return nullptr;
    auto made = std::make_unique<FontFace>(face->second, px);
    FontFace* result = made.get();
    faces_.emplace(std::move(key), std::move(made));
    return result;
}

void FontEngine::release_textures(Renderer& renderer)
{
    for (auto& [key, face] : faces_)
        face->release_texture(renderer);
}

} // namespace sdlfe
