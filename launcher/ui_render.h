// The UI's render interface: draws the document's geometry with SDL's 2D renderer and turns the
// pictures the document names into textures. It serves the window's renderer, which blends with
// premultiplied alpha, and SDL's software renderer of screenshots, which blends straight alpha.
#pragma once

#include <SDL3/SDL.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sdlfe {

// A vertex as the document's drawing makes it: its colour premultiplied by its alpha.
struct UiVertex {
    float x = 0, y = 0;
    uint8_t r = 0, g = 0, b = 0, a = 0;
    float u = 0, v = 0;
};

class Renderer {
public:
    // A compiled geometry: the spans as given, not copied; the caller keeps the data alive until it
    // releases the geometry. Its address is the geometry's handle.
    struct GeometryRecord {
        const UiVertex* vertices = nullptr;
        int vertex_count = 0;
        const int* indices = nullptr;
        int index_count = 0;
    };

    Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    uintptr_t compile_geometry(std::span<const UiVertex> vertices, std::span<const int> indices);
    void render_geometry(uintptr_t geometry, float tx, float ty, uintptr_t texture);
    void release_geometry(uintptr_t geometry);
    // Compiles, draws and releases at once.
    void draw_now(std::span<const UiVertex> vertices, std::span<const int> indices, uintptr_t texture);

    // The picture named by source, "name" or "name?width" with the width in dp; 0 when neither
    // picture folder has it. width and height become the texture's size in pixels.
    uintptr_t load_texture(int& width, int& height, const std::string& source);
    // A texture from premultiplied RGBA bytes (glyph atlases).
    uintptr_t generate_texture(const uint8_t* rgba, int width, int height);
    void release_texture(uintptr_t texture);

    void enable_scissor_region(bool on);
    void set_scissor_region(int left, int top, int right, int bottom);
    // A 4 x 4 column-major matrix; null for none.
    void set_transform(const float* matrix);

    // A frame can be recorded instead of drawn, and the recording drawn again as long as the
    // document stays as it is: draws that follow each other with the same texture and clip become
    // one draw. Draws made while pulse_tag is set are recoloured to the pulse colour each time.
    void begin_recording();
    void end_recording();
    bool has_recording() const { return recorded_ok_; }
    void drop_recording();
    // Draws the recording; the tagged draws in straight colour r, g, b when pulse is set.
    void replay(bool pulse, uint8_t r, uint8_t g, uint8_t b);
    bool pulse_tag = false;

    SDL_Renderer* renderer = nullptr;
    std::string picture_folder;
    std::string art_folder;
    float scale = 1.0f;
    std::vector<SDL_Vertex> vertices;
    SDL_Rect clip{};
    bool clip_on = false;
    bool has_transform = false;
    float transform[16] = {};
    bool software = false;

private:
    struct Batch {
        SDL_Texture* texture = nullptr;
        bool clip_on = false;
        SDL_Rect clip{};
        bool pulse = false;
        bool copy = false; // one texture copy (source and target rectangles, colour modulation)
        SDL_FRect source{}, target{};
        SDL_FColor modulation{};
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    void finish_texture(SDL_Texture* texture) const;
    Batch& batch_for(SDL_Texture* texture, bool copy);
    void draw_batch(Batch& batch) const;

    bool recording_ = false;
    bool recorded_ok_ = false;
    std::vector<Batch> batches_;
    std::vector<SDL_Texture*> retired_;
};

} // namespace sdlfe
