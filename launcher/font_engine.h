// The launcher's text engine on FreeType: two font families read from memory, faces at whole pixel
// sizes, string widths and glyph atlases. One engine measures and draws, so the texts that the
// screens fit to a width are drawn at exactly that width.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// FreeType's handle types are pointers to these records; declaring the records keeps FreeType's own
// headers out of every file that includes this one.
struct FT_LibraryRec_;
struct FT_FaceRec_;
struct FT_SizeRec_;

namespace sdlfe {

class Renderer;

struct FontMetrics {
    int size = 0;        // the face's size in pixels
    int ascent = 0;      // whole pixels above the baseline
    int descent = 0;     // whole pixels below it
    int line_height = 0; // the face's line spacing, rounded
    int x_height = 0;
};

// A colour with its channels already multiplied by its alpha, as the render interface takes it.
struct PremultipliedColor {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

class FontFace {
public:
    FontFace(FT_FaceRec_* library_face, int px);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const FontMetrics& metrics() const { return metrics_; }
    // The sum of the characters' whole-pixel advances and kerning, so a text measures the same
    // as the words and spaces it is drawn from.
    int string_width(std::string_view text);
    int space_width();
    // Draws the text with its baseline at y and its pen starting at x.
    void draw(Renderer& renderer, std::string_view text, int x, int y, PremultipliedColor color);
    // Releases the atlas texture (on a scale change and at shut-down); the next draw makes it again.
    void release_texture(Renderer& renderer);

private:
    struct Glyph {
        unsigned index = 0;
        int advance = 0;
        bool rastered = false;
        int left = 0, top = 0, width = 0, height = 0;
        int atlas_x = 0, atlas_y = 0;
    };
    Glyph& glyph(char32_t code);
    void raster(Glyph& glyph);
    bool place_in_atlas(int width, int height, int& x, int& y);
    int kerning(unsigned left, unsigned right);

    FT_FaceRec_* face_; // shared by every size of the family
    FT_SizeRec_* size_; // this face's own size
    FontMetrics metrics_;
    bool has_kerning_ = false;
    Glyph ascii_[128];
    bool ascii_loaded_[128] = {};
    std::unordered_map<char32_t, Glyph> others_;

    std::vector<uint8_t> atlas_; // RGBA, white with premultiplied coverage
    int atlas_width_ = 256, atlas_height_ = 0;
    int shelf_x_ = 0, shelf_y_ = 0, shelf_height_ = 0;
    uintptr_t texture_ = 0;
    bool atlas_dirty_ = false;
};

class FontEngine {
public:
    FontEngine();
    ~FontEngine();
    FontEngine(const FontEngine&) = delete;
    FontEngine& operator=(const FontEngine&) = delete;

    // Registers the bytes as the face of a family. The bytes are read in place, not copied: they
    // must outlive the engine. False when FreeType cannot read them.
    bool add_family(const std::string& family, const unsigned char* bytes, size_t size);
    // FreeType started; without it no family can have a face.
    bool ready() const { return library_ != nullptr; }
    // The family's face at a size in pixels (1 or more); null when the family has no face.
    FontFace* face(const std::string& family, int px);
    void release_textures(Renderer& renderer);

private:
    FT_LibraryRec_* library_ = nullptr;
    std::map<std::string, FT_FaceRec_*> families_; // one face per family, shared by its sizes
    std::map<std::pair<std::string, int>, std::unique_ptr<FontFace>> faces_;
};

// Decodes one character of UTF-8 at text[at], moving at past it; a malformed byte gives U+FFFD.
char32_t next_character(std::string_view text, size_t& at);

} // namespace sdlfe
