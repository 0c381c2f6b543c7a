/*
 * Draws the layout engine's geometry through SDL's 2D renderer and makes textures from picture
 * files and glyph bytes. render_geometry turns each vertex into an SDL vertex, applying the
 * translation, the optional transform and, for the software renderer, straight colour. It then
 * draws at once, or, between begin_recording and end_recording, appends to batches that replay
 * draws again. Batches carry their own texture, clip and pulse tag, so clip changes made while
 * recording take effect only at replay. Textures released while recording wait in retired_ until
 * replay has drawn, then go together with the recording.
 */
#include "launcher/ui_render.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/log_line.h"
#include "launcher/picture.h"

namespace sdlfe {
namespace {

SDL_Texture* as_texture(uintptr_t handle) { return reinterpret_cast<SDL_Texture*>(handle); }

// Pitch is in bytes, so the row offset is taken on a byte pointer before the row is read as 32-bit
// pixels.
uint32_t* pixel_row(SDL_Surface* surface, int y)
{
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                       static_cast<ptrdiff_t>(y) * surface->pitch);
}

// Multiplies each colour channel by its alpha, reading a pixel as a 32-bit value with alpha in the
// top byte: 0x80FF0000 (a 128, r 255) becomes 0x80800000, as 255 * 128 / 255 = 128.
void premultiply(SDL_Surface* surface)
{
    for (int y = 0; y < surface->h; ++y) {
        uint32_t* row = pixel_row(surface, y);
        for (int x = 0; x < surface->w; ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            const uint32_t r = ((p >> 16) & 0xFF) * a / 255;
            const uint32_t g = ((p >> 8) & 0xFF) * a / 255;
            const uint32_t b = (p & 0xFF) * a / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
}

// Replaces the surface with a linearly scaled copy; keeps it when scaling fails.
bool scale_into(SDL_Surface*& surface, int width, int height)
{
    SDL_Surface* scaled = SDL_ScaleSurface(surface, width, height, SDL_SCALEMODE_LINEAR);
    if (scaled == nullptr)
        return false;
    SDL_DestroySurface(surface);
    surface = scaled;
    // The scaled copy gets NONE like the surface it replaces, so a further scale copies pixels
    // instead of blending them.
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    return true;
}

} // namespace

// Each call allocates a record whose address is the handle; each handle must go back through
// release_geometry.
uintptr_t Renderer::compile_geometry(std::span<const UiVertex> vertex_span, std::span<const int> index_span)
{
    auto* record = new GeometryRecord{vertex_span.data(), static_cast<int>(vertex_span.size()), index_span.data(),
                                      static_cast<int>(index_span.size())};
    return reinterpret_cast<uintptr_t>(record);
}

void Renderer::release_geometry(uintptr_t geometry) { delete reinterpret_cast<GeometryRecord*>(geometry); }

void Renderer::draw_now(std::span<const UiVertex> vertex_span, std::span<const int> index_span, uintptr_t texture)
{
    const uintptr_t geometry = compile_geometry(vertex_span, index_span);
    render_geometry(geometry, 0, 0, texture);
    release_geometry(geometry);
}

void Renderer::render_geometry(uintptr_t geometry, float tx, float ty, uintptr_t texture)
{
    if (renderer == nullptr || geometry == 0)
        return;
    const GeometryRecord& record = *reinterpret_cast<const GeometryRecord*>(geometry);
    // vertices is a member buffer reused by every call, so converting allocates only for a
    // geometry larger than any before.
    vertices.resize(static_cast<size_t>(record.vertex_count));
    for (int i = 0; i < record.vertex_count; ++i) {
        const UiVertex& in = record.vertices[i];
        SDL_Vertex& out = vertices[static_cast<size_t>(i)];
        // The translation is added before the transform, so the transform applies to it too; only
        // the x and y rows of the column-major matrix are used, so z and perspective are ignored.
        float x = in.x + tx, y = in.y + ty;
        if (has_transform) {
            const float tx2 = x * transform[0] + y * transform[4] + transform[12];
            const float ty2 = x * transform[1] + y * transform[5] + transform[13];
            x = tx2;
            y = ty2;
            // The software renderer gets transformed corners snapped to whole pixels.
            if (software) {
                x = std::round(x);
                y = std::round(y);
            }
        }
        out.position = {x, y};
        out.tex_coord = {in.u, in.v};
        const float alpha = in.a / 255.0f;
        // The software renderer blends straight alpha, so the premultiplied colour is divided back
        // by alpha: r 64 at a 128 gives 0.5 with alpha 0.5. A zero alpha divides by 255 instead of
        // zero.
        if (software) {
            const float divisor = in.a == 0 ? 255.0f : static_cast<float>(in.a);
            out.color = {in.r / divisor, in.g / divisor, in.b / divisor, alpha};
        } else {
            // The window's renderer blends premultiplied, so the colour only moves to the 0..1
            // range.
            out.color = {in.r / 255.0f, in.g / 255.0f, in.b / 255.0f, alpha};
        }
    }
    SDL_Texture* sdl_texture = as_texture(texture);
    // SDL's software renderer draws a textured rectangle far better as one copy than as triangles.
    if (software && sdl_texture != nullptr && record.vertex_count == 4) {
        const SDL_Vertex* v = vertices.data();
        // Corners must come top-left, top-right, bottom-right, bottom-left with edges along the
        // axes; any other quad goes the triangle way.
        const bool rectangle = v[1].position.y == v[0].position.y && v[1].position.x == v[2].position.x &&
                               v[3].position.x == v[0].position.x && v[3].position.y == v[2].position.y;
        if (rectangle) {
            float w = 0, h = 0;
            SDL_GetTextureSize(sdl_texture, &w, &h);
            Batch copy;
            copy.texture = sdl_texture;
            copy.copy = true;
            // Texture coordinates times the texture's size give source pixels: in a 64 x 32
            // texture, uv (0, 0) to (0.5, 1) is the rectangle 0, 0, 32, 32. Corner 0's colour
            // becomes the modulation of the whole copy.
            copy.source = {v[0].tex_coord.x * w, v[0].tex_coord.y * h, (v[2].tex_coord.x - v[0].tex_coord.x) * w,
                           (v[2].tex_coord.y - v[0].tex_coord.y) * h};
            copy.target = {v[0].position.x, v[0].position.y, v[2].position.x - v[0].position.x,
                           v[2].position.y - v[0].position.y};
            copy.modulation = v[0].color;
            // Vertices and indices are kept so draw_batch can draw triangles when the copy fails.
            copy.vertices.assign(vertices.begin(), vertices.end());
            copy.indices.assign(record.indices, record.indices + record.index_count);
            // A copy gets its own batch and is never merged, as it is one texture call.
            if (recording_) {
                copy.clip_on = clip_on;
                copy.clip = clip;
                copy.pulse = pulse_tag;
                batches_.push_back(std::move(copy));
            } else {
                draw_batch(copy);
            }
            return;
        }
    }
    if (!recording_) {
        SDL_RenderGeometry(renderer, sdl_texture, vertices.data(), record.vertex_count, record.indices,
                           record.index_count);
        return;
    }
    // Appended vertices follow the batch's existing ones, so each index is shifted by the old
    // count: with 4 vertices already there, index 0 becomes 4.
    Batch& batch = batch_for(sdl_texture, false);
    const int base = static_cast<int>(batch.vertices.size());
    batch.vertices.insert(batch.vertices.end(), vertices.begin(), vertices.end());
    for (int i = 0; i < record.index_count; ++i)
        batch.indices.push_back(base + record.indices[i]);
}

// Only the last batch may be extended, which keeps draws in their order. It is reused when neither
// it nor the new draw is a copy and texture, clip state and pulse tag all match; the clip
// rectangle counts only while clipping is on.
Renderer::Batch& Renderer::batch_for(SDL_Texture* texture, bool copy)
{
    if (!batches_.empty()) {
        Batch& last = batches_.back();
        const bool same_clip =
            last.clip_on == clip_on && (!clip_on || (last.clip.x == clip.x && last.clip.y == clip.y &&
                                                     last.clip.w == clip.w && last.clip.h == clip.h));
        if (!last.copy && !copy && last.texture == texture && same_clip && last.pulse == pulse_tag)
            return last;
    }
    Batch& made = batches_.emplace_back();
    made.texture = texture;
    made.clip_on = clip_on;
    made.clip = clip;
    made.pulse = pulse_tag;
    return made;
}

void Renderer::draw_batch(Batch& batch) const
{
    // Modulation is set for this copy and reset to 1 afterwards, so later draws with the same
    // texture are not tinted. When SDL_RenderTexture fails, the batch falls through to its stored
    // triangles.
    if (batch.copy) {
        SDL_SetTextureColorModFloat(batch.texture, batch.modulation.r, batch.modulation.g, batch.modulation.b);
        SDL_SetTextureAlphaModFloat(batch.texture, batch.modulation.a);
        const bool drawn = SDL_RenderTexture(renderer, batch.texture, &batch.source, &batch.target);
        SDL_SetTextureColorModFloat(batch.texture, 1, 1, 1);
        SDL_SetTextureAlphaModFloat(batch.texture, 1);
        if (drawn)
            return;
    }
    SDL_RenderGeometry(renderer, batch.texture, batch.vertices.data(), static_cast<int>(batch.vertices.size()),
                       batch.indices.data(), static_cast<int>(batch.indices.size()));
}

void Renderer::begin_recording()
{
    // Old batches go first so a recording never starts with earlier draws.
    drop_recording();
    recording_ = true;
}

void Renderer::end_recording()
{
    recording_ = false;
    // Only a finished recording counts for has_recording; drop_recording clears the flag so the
    // caller records again.
    recorded_ok_ = true;
}

void Renderer::drop_recording()
{
    batches_.clear();
    recorded_ok_ = false;
}

void Renderer::replay(bool pulse, uint8_t r, uint8_t g, uint8_t b)
{
    if (renderer == nullptr)
        return;
    // Clipping starts off and the last clip set is tracked, so the renderer's clip changes only
    // between batches that differ.
    bool current_clip_on = false;
    SDL_Rect current_clip{};
    SDL_SetRenderClipRect(renderer, nullptr);
    for (Batch& batch : batches_) {
        if (batch.clip_on != current_clip_on ||
            (batch.clip_on && std::memcmp(&batch.clip, &current_clip, sizeof current_clip) != 0)) {
            SDL_SetRenderClipRect(renderer, batch.clip_on ? &batch.clip : nullptr);
            current_clip_on = batch.clip_on;
            current_clip = batch.clip;
        }
        // Tagged batches have their vertex colours rewritten in place, so the change stays in the
        // recording. The window's renderer needs the colour premultiplied by each vertex's alpha
        // (r 255 at alpha 0.5 gives 0.5); the software renderer takes it straight.
        if (pulse && batch.pulse) {
            for (SDL_Vertex& v : batch.vertices) {
                const float a = software ? 1.0f : v.color.a;
                v.color.r = r / 255.0f * a;
                v.color.g = g / 255.0f * a;
                v.color.b = b / 255.0f * a;
            }
        }
        draw_batch(batch);
    }
    // Textures given up while recording are destroyed now that the frame no longer needs them; a
    // recording that used one is made again next time.
    if (!retired_.empty()) {
        // Flushing carries out queued draws that still use these textures before they are
        // destroyed; the recording is dropped because its batches point to them.
        SDL_FlushRenderer(renderer);
        for (SDL_Texture* texture : retired_)
            SDL_DestroyTexture(texture);
        retired_.clear();
        drop_recording();
    }
}

void Renderer::finish_texture(SDL_Texture* texture) const
{
    // The blend mode matches render_geometry's vertex colours: straight for the software renderer,
    // premultiplied for the window's.
    SDL_SetTextureBlendMode(texture, software ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_BLEND_PREMULTIPLIED);
    SDL_SetTextureScaleMode(texture, SDL_SCALEMODE_LINEAR);
}

uintptr_t Renderer::load_texture(int& width, int& height, const std::string& source)
{
    width = 0;
    height = 0;
    // Text after '?' is the wanted width in dp, read with strtod; without '?' wanted_dp stays -1
    // and the picture keeps its size.
    const size_t mark = source.find('?');
    const std::string name = source.substr(0, mark);
    double wanted_dp = -1;
    if (mark != std::string::npos)
        wanted_dp = std::strtod(source.c_str() + mark + 1, nullptr);
    // The picture folder is searched first, the art folder, when set, only if that fails.
    SDL_Surface* surface = load_picture(picture_folder, name);
    if (surface == nullptr && !art_folder.empty())
        surface = load_picture(art_folder, name);
    if (surface == nullptr) {
        log_linef("picture %s not found", name.c_str());
        std::fflush(stdout);
        return 0;
    }
    // Only the window's renderer, whose textures blend premultiplied, needs premultiplied pixels.
    if (!software)
        premultiply(surface);
    // NONE makes the scaling below copy pixels rather than blend them onto the new surface.
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    if (wanted_dp >= 0) {
        const int loaded_width = surface->w, loaded_height = surface->h;
        const int target = std::max(1, static_cast<int>(std::lround(wanted_dp * scale)));
        // Halving while the target fits twice keeps each linear step close to its neighbours; one
        // last scale then reaches the exact width, the height following the loaded ratio. Example:
        // 400 x 200 at 48 dp and scale 1.5 gives target 72; halving gives 200 x 100, then 100 x
        // 50, stops as 144 > 100, and ends at 72 x 36. A picture never grows; a failed scale keeps
        // the last size.
        while (target * 2 <= surface->w) {
            if (!scale_into(surface, surface->w / 2, std::max(1, surface->h / 2)))
                break;
        }
        if (target < surface->w) {
            const int target_height =
                std::max(1, static_cast<int>(std::lround(static_cast<double>(target) * loaded_height / loaded_width)));
            scale_into(surface, target, target_height);
        }
    }
    width = surface->w;
    height = surface->h;
    SDL_Texture* texture = renderer != nullptr ? SDL_CreateTextureFromSurface(renderer, surface) : nullptr;
    SDL_DestroySurface(surface);
    // With no renderer or a failed upload the sizes go back to 0 along with the handle.
    if (texture == nullptr) {
        width = 0;
        height = 0;
        return 0;
    }
    finish_texture(texture);
    return reinterpret_cast<uintptr_t>(texture);
}

uintptr_t Renderer::generate_texture(const uint8_t* rgba, int width, int height)
{
    if (renderer == nullptr || rgba == nullptr || width <= 0 || height <= 0)
        return 0;
    // Wraps the caller's bytes without copying, rows packed at 4 bytes per pixel; the texture
    // upload below copies them.
    SDL_Surface* surface =
        SDL_CreateSurfaceFrom(width, height, SDL_PIXELFORMAT_ABGR8888, const_cast<uint8_t*>(rgba), width * 4);
    if (surface == nullptr)
        return 0;
    SDL_Texture* texture = nullptr;
    // The software renderer blends straight alpha, so a copy is un-premultiplied: r 64 at a 128
    // becomes 64 * 255 / 128 = 127, capped at 255; pixels of zero alpha stay as they are.
    SDL_Surface* straight = software ? SDL_DuplicateSurface(surface) : nullptr;
    if (straight != nullptr) {
        for (int y = 0; y < straight->h; ++y) {
            uint8_t* row = static_cast<uint8_t*>(straight->pixels) + static_cast<ptrdiff_t>(y) * straight->pitch;
            for (int x = 0; x < straight->w; ++x) {
                uint8_t* p = row + x * 4;
                const int a = p[3];
                if (a > 0)
                    for (int c = 0; c < 3; ++c)
                        p[c] = static_cast<uint8_t>(std::min(255, p[c] * 255 / a));
            }
        }
        texture = SDL_CreateTextureFromSurface(renderer, straight);
        SDL_DestroySurface(straight);
    } else {
        texture = SDL_CreateTextureFromSurface(renderer, surface);
    }
    SDL_DestroySurface(surface);
    if (texture == nullptr)
        return 0;
    finish_texture(texture);
    return reinterpret_cast<uintptr_t>(texture);
}

void Renderer::release_texture(uintptr_t texture)
{
    if (texture == 0)
        return;
    // Batches of the frame being recorded may still point to the texture, so it waits in retired_
    // until replay has drawn them.
    if (recording_) {
        retired_.push_back(as_texture(texture));
        return;
    }
    // The old recording goes first, since its batches may hold this texture.
    drop_recording();
    SDL_DestroyTexture(as_texture(texture));
}

void Renderer::enable_scissor_region(bool on)
{
    // While recording only the state is kept; each batch stores its clip and replay sets it.
    clip_on = on;
    if (renderer != nullptr && !recording_)
        SDL_SetRenderClipRect(renderer, on ? &clip : nullptr);
}

void Renderer::set_scissor_region(int left, int top, int right, int bottom)
{
    // Edges become position and size: left 10 and right 30 give width 20.
    clip = {left, top, right - left, bottom - top};
    if (clip_on && renderer != nullptr && !recording_)
        SDL_SetRenderClipRect(renderer, &clip);
}

void Renderer::set_transform(const float* matrix)
{
    // The 16 floats are copied, so the caller's array need not outlive the call; null turns the
    // transform off and leaves the old values unused.
    has_transform = matrix != nullptr;
    if (matrix != nullptr)
        std::memcpy(transform, matrix, sizeof transform);
}

} // namespace sdlfe
