/*
 * Tests picture loading and the Renderer's textures and geometry, using PNGs written into a
 * temporary folder. load_picture reads a plain file name from one folder as ARGB8888. It crops the
 * dark surroundings of the emblem and of fully opaque badge pictures, and it refuses names that
 * leave the folder or pictures wider or higher than largest_picture_side. Renderer::load_texture
 * takes a source of the form name?width, looks in the picture folder before the art folder, and
 * only scales down. draw_now turns vertex bytes into float colours by renderer kind and snaps
 * transformed software quads to whole pixels.
 */
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include "launcher/picture.h"
#include "launcher/ui_render.h"
#include "support/temp_dir.h"
#include "support/ui_samples.h"

namespace {

// A picture of the given size filled with one ARGB colour, saved as PNG.
void write_picture(const std::filesystem::path& path, int width, int height, uint32_t argb,
                   void (*paint)(SDL_Surface*) = nullptr)
{
    // Folders such as black and inside must exist before the PNG is saved into them.
    std::filesystem::create_directories(path.parent_path());
    SDL_Surface* s = SDL_CreateSurface(width, height, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    // pitch is in bytes, so pitch / 4 is the row length in pixels, which may exceed the width.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = argb;
    if (paint)
        paint(s);
    ASSERT_TRUE(fl3test::save_png(s, path.string()));
    SDL_DestroySurface(s);
}

uint32_t pixel_at(SDL_Surface* s, int x, int y)
{
    return static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
}

void set_pixel(SDL_Surface* s, int x, int y, uint32_t argb)
{
    static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = argb;
}

// A bright block of 4 x 3 at (3, 2) on black, one pixel of it at brightness 39.
void bright_block(SDL_Surface* s)
{
    // Columns 3 to 6 and rows 2 to 4 give the 4 x 3 size that a cropped picture must have.
    for (int y = 2; y < 5; ++y)
        for (int x = 3; x < 7; ++x)
            set_pixel(s, x, y, 0xFFC8C8C8);
    // Only the green byte, 0x27 or 39, is set. After cropping, this pixel sits at (1, 1) and keeps
    // partial alpha instead of being cut away.
    set_pixel(s, 4, 3, 0xFF002700);
}

TEST(Picture, the_emblem_and_opaque_badges_lose_their_dark_surroundings)
{
    fl3test::TempDir dir;
    write_picture(dir / "emblem.png", 10, 8, 0xFF000000, bright_block);
    write_picture(dir / "badge_a.png", 10, 8, 0xFF000000, bright_block);
    write_picture(dir / "badge_b.png", 10, 8, 0xFF000000, [](SDL_Surface* s) {
        bright_block(s);
        // Alpha 0xFE makes this badge not fully opaque, so it is left as loaded at 10 x 8.
        set_pixel(s, 0, 0, 0xFE000000); // one pixel not quite opaque
    });
    write_picture(dir / "other.png", 10, 8, 0xFF000000, bright_block);
    // All black, so nothing is bright and no crop is made: the emblem stays 6 x 6.
    write_picture(dir / "black" / "emblem.png", 6, 6, 0xFF000000);

    struct Row {
        const char* label;
        std::string folder;
        const char* name;
        int width, height;
        bool processed;
    };
    const Row rows[] = {
        {"emblem", dir.str(), "emblem.png", 4, 3, true},
        {"opaque badge", dir.str(), "badge_a.png", 4, 3, true},
        {"badge with a translucent pixel", dir.str(), "badge_b.png", 10, 8, false},
        {"any other picture", dir.str(), "other.png", 10, 8, false},
        {"an emblem with nothing bright", (dir / "black").string(), "emblem.png", 6, 6, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        SDL_Surface* s = sdlfe::load_picture(row.folder, row.name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->format, SDL_PIXELFORMAT_ARGB8888);
        EXPECT_EQ(s->w, row.width);
        EXPECT_EQ(s->h, row.height);
        if (row.processed) {
            // After the crop, (0, 0) is the block's old corner (3, 2), its colour unchanged.
            EXPECT_EQ(pixel_at(s, 0, 0), 0xFFC8C8C8u);
            EXPECT_EQ(pixel_at(s, 1, 1) >> 24, 127u); // brightness 39
        } else {
            EXPECT_EQ(pixel_at(s, 1, 1), 0xFF000000u); // kept as loaded, black and opaque
        }
        SDL_DestroySurface(s);
    }
}

TEST(Picture, names_that_leave_the_folder_are_refused)
{
    fl3test::TempDir dir;
    write_picture(dir / "inside" / "x.png", 2, 2, 0xFFFFFFFF);
    write_picture(dir / "outside.png", 2, 2, 0xFFFFFFFF);
    const std::string folder = (dir / "inside").string();
    SDL_Surface* plain = sdlfe::load_picture(folder, "x.png");
    EXPECT_NE(plain, nullptr);
    SDL_DestroySurface(plain);
    // Separators of either kind, the parent folder and the empty name are refused both by the
    // loader and by the name check.
    for (const char* name : {"../outside.png", "..\\outside.png", "sub/x.png", "..", ""}) {
        EXPECT_EQ(sdlfe::load_picture(folder, name), nullptr) << name;
        EXPECT_FALSE(sdlfe::is_plain_picture_name(name)) << name;
    }
    EXPECT_EQ(sdlfe::load_picture(dir.str(), "missing.png"), nullptr);
}

// What a picture takes in memory follows the size its header declares, not the file's size, so a
// picture larger than the launcher can ever show is unreadable, as a missing one is.
TEST(Picture, a_picture_larger_than_the_launcher_can_show_is_unreadable)
{
    fl3test::TempDir dir;
    // A side of exactly the limit loads; one pixel more in either direction does not.
    const int side = sdlfe::largest_picture_side;
    write_picture(dir / "widest.png", side, 1, 0xFFFFFFFF);
    write_picture(dir / "too_wide.png", side + 1, 1, 0xFFFFFFFF);
    write_picture(dir / "too_high.png", 1, side + 1, 0xFFFFFFFF);
    // 57 bytes whose header declares 30000 x 30000 pixels (3.6 GB) and that hold no pixels at all.
    static const char header_only[] =
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x75\x30\x00\x00\x75\x30\x08\x06"
        "\x00\x00\x00\x66\x27\xf8\xba\x00\x00\x00\x00\x49\x44\x41\x54\x35\xaf\x06\x1e\x00\x00\x00\x00\x49\x45\x4e"
        "\x44\xae\x42\x60\x82";
    // sizeof counts the literal's terminating zero, so one byte is taken off.
    fl3test::write_file(dir / "badge_huge.png", std::string(header_only, sizeof header_only - 1));

    struct Row {
        const char* name;
        bool read;
    };
    const Row rows[] = {
        {"widest.png", true},
        {"too_wide.png", false},
        {"too_high.png", false},
        {"badge_huge.png", false},
    };
    for (const Row& row : rows) {
        SDL_Surface* s = sdlfe::load_picture(dir.str(), row.name);
        EXPECT_EQ(s != nullptr, row.read) << row.name;
        // s is null for rows that fail to load, and SDL_DestroySurface accepts null.
        SDL_DestroySurface(s);
    }
}

TEST(RendererTextures, pictures_are_scaled_once_to_their_width_and_never_grow)
{
    fl3test::TempDir dir;
    write_picture(dir / "assets" / "check.png", 256, 128, 0xFFFFFFFF);
    write_picture(dir / "assets" / "small.png", 64, 64, 0xFFFFFFFF);
    // badge_x.png exists in both folders at different sizes, so the size returned shows which
    // folder was used.
    write_picture(dir / "assets" / "badge_x.png", 30, 30, 0x80FFFFFF);
    write_picture(dir / "art" / "badge_x.png", 20, 20, 0x80FFFFFF);
    write_picture(dir / "art" / "only_art.png", 12, 12, 0x80FFFFFF);
    fl3test::SoftwareScreen screen(64, 64);
    sdlfe::Renderer r;
    r.renderer = screen.renderer();
    r.software = true;
    r.picture_folder = (dir / "assets").string();
    r.art_folder = (dir / "art").string();

    struct Row {
        const char* source;
        float scale;
        int width, height;
    };
    // The target width is multiplied by scale and the height follows the aspect: 13 x 128 / 256 =
    // 6.5 gives 7, and 26 x 128 / 256 gives 13.
    const Row rows[] = {
        {"check.png?13", 1.0f, 13, 7}, // halved to 128, 64, 32, 16, then scaled once to 13
        {"check.png?13", 2.0f, 26, 13}, {"small.png?100", 1.0f, 64, 64}, // no picture grows
        {"small.png?0.4", 1.0f, 1, 1},                                   // at least one pixel
        {"small.png", 3.0f, 64, 64},                                     // no width: its own size
        {"badge_x.png", 1.0f, 30, 30},                                   // the assets folder's copy wins
        {"only_art.png", 1.0f, 12, 12},                                  // found in the art folder
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.source);
        r.scale = row.scale;
        int w = 0, h = 0;
        // A result of 0 means no texture; w and h receive the size actually made.
        const uintptr_t texture = r.load_texture(w, h, row.source);
        ASSERT_NE(texture, 0u);
        EXPECT_EQ(w, row.width);
        EXPECT_EQ(h, row.height);
        r.release_texture(texture);
    }

    testing::internal::CaptureStdout();
    // w and h start at 7 so that the failed load visibly sets them to 0.
    int w = 7, h = 7;
    EXPECT_EQ(r.load_texture(w, h, "gone.png?13"), 0u);
    // The message names the file without its ?13 width.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "fl3: launcher: picture gone.png not found\n");
    EXPECT_EQ(w, 0);
}

TEST(RendererGeometry, colours_by_renderer_kind_and_transformed_quads)
{
    fl3test::SoftwareScreen screen(64, 64);
    sdlfe::Renderer r;
    r.renderer = screen.renderer();
    const sdlfe::UiVertex triangle[3] = {
        {0, 0, 64, 32, 0, 128, 0, 0}, {10, 0, 64, 32, 0, 128, 0, 0}, {0, 10, 64, 32, 0, 128, 0, 0}};
    const int indices[3] = {0, 1, 2};

    r.software = true;
    r.draw_now(triangle, indices, 0);
    // The software renderer gets each colour byte divided by alpha, 64 / 128 = 0.5 and 32 / 128 =
    // 0.25. The other kind gets byte / 255, so 64 / 255 = 0.251. Alpha is 128 / 255 = 0.502 for
    // both.
    EXPECT_NEAR(r.vertices[0].color.r, 0.5f, 1e-3);
    EXPECT_NEAR(r.vertices[0].color.g, 0.25f, 1e-3);
    EXPECT_NEAR(r.vertices[0].color.b, 0.0f, 1e-3);
    EXPECT_NEAR(r.vertices[0].color.a, 0.502f, 1e-3);
    r.software = false;
    r.draw_now(triangle, indices, 0);
    EXPECT_NEAR(r.vertices[0].color.r, 0.251f, 1e-3);
    EXPECT_NEAR(r.vertices[0].color.g, 0.125f, 1e-3);
    EXPECT_NEAR(r.vertices[0].color.a, 0.502f, 1e-3);

    // A textured quad under a transform on the software renderer lands on whole pixels.
    r.software = true;
    const uint8_t white[4 * 4] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    const uintptr_t texture = r.generate_texture(white, 2, 2);
    ASSERT_NE(texture, 0u);
    // Column-major, with the translation 10.4, 20.6 in elements 12 and 13, which the software path
    // rounds to the pixel (10, 21).
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10.4f, 20.6f, 0, 1};
    r.set_transform(matrix);
    const sdlfe::UiVertex quad[4] = {{0, 0, 255, 255, 255, 255, 0, 0},
                                     {8, 0, 255, 255, 255, 255, 1, 0},
                                     {8, 8, 255, 255, 255, 255, 1, 1},
                                     {0, 8, 255, 255, 255, 255, 0, 1}};
    const int quad_indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetRenderDrawColor(screen.renderer(), 0, 0, 0, 255);
    SDL_RenderClear(screen.renderer());
    r.draw_now(quad, quad_indices, texture);
    EXPECT_EQ(r.vertices[0].position.x, 10.0f);
    EXPECT_EQ(r.vertices[0].position.y, 21.0f);
    // The 8-pixel quad from (10, 21) covers up to (17, 28); (18, 29) keeps the black of the clear.
    EXPECT_EQ(screen.pixel(10, 21), (fl3test::SoftwareScreen::Rgb{255, 255, 255}));
    EXPECT_EQ(screen.pixel(17, 28), (fl3test::SoftwareScreen::Rgb{255, 255, 255}));
    EXPECT_EQ(screen.pixel(18, 29), (fl3test::SoftwareScreen::Rgb{0, 0, 0}));
    // A null matrix clears the transform.
    r.set_transform(nullptr);
    EXPECT_FALSE(r.has_transform);
    r.release_texture(texture);
}

} // namespace
