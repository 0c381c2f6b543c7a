// The layout engine's side of the bridge (litehtml's document container): fonts and text from the
// launcher's own text engine, boxes, borders and pictures through the render interface, and the
// clipping of boxes that hide their overflow. It also makes the two kinds of element whose look
// changes between layouts without a new document: buttons (their pulse colour) and pictures
// (tinted by their "image-color").
#pragma once

#include <litehtml.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "launcher/design_size.h"
#include "launcher/font_engine.h"
#include "launcher/ui_render.h"

namespace sdlfe {

// A btn element: while pulse_on is set it draws its background and border in pulse_color.
class ButtonElement : public litehtml::html_tag {
public:
    explicit ButtonElement(const std::shared_ptr<litehtml::document>& doc) : litehtml::html_tag(doc) {}
    void draw_background(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip) override;

    bool pulse_on = false;
    litehtml::web_color pulse_color;
};

class UiContainer : public litehtml::document_container {
public:
    UiContainer(FontEngine& fonts, Renderer& renderer);
    virtual ~UiContainer();

    void set_size(int width, int height);
    // Releases the pictures' textures (after a scale change, pictures are made again at the new
    // scale) and the text engine's atlases.
    void release_textures();

    // Drops the font handles (their faces go when a family gets a new font); documents made
    // before must be dropped first.
    void forget_fonts();
    // The font handle's face (null for a family without a face); for the fit pass.
    static FontFace* face_of(litehtml::uint_ptr font);

    litehtml::uint_ptr create_font(const litehtml::tchar_t* face_name, int size, int weight,
                                   litehtml::font_style italic, unsigned int decoration,
                                   litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr font) override;
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override;
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr font,
                   litehtml::web_color color, const litehtml::position& pos) override;
    int pt_to_px(int pt) const override;
    int get_default_font_size() const override;
    const litehtml::tchar_t* get_default_font_name() const override;
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redraw_on_ready) override;
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
                      bool root) override;
    void set_caption(const litehtml::tchar_t* caption) override;
    void set_base_url(const litehtml::tchar_t* base_url) override;
    void link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) override;
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) override;
    void set_cursor(const litehtml::tchar_t* cursor) override;
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& radius, bool valid_x,
                  bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag_name,
                                                      const litehtml::string_map& attributes,
                                                      const std::shared_ptr<litehtml::document>& doc) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

    // Pictures drawn from here on are tinted with this colour (white: as they are).
    void set_image_tint(litehtml::web_color tint) { image_tint_ = tint; }
    // What is drawn from here on takes the pulse colour whenever the frame is drawn again.
    void set_pulse_drawing(bool on) { renderer_.pulse_tag = on; }

private:
    struct Font;
    struct Picture {
        uintptr_t texture = 0;
        int width = 0, height = 0;
    };
    const Picture& picture(const std::string& source);
    void apply_clip();

    FontEngine& fonts_;
    Renderer& renderer_;
    int width_ = design_width, height_ = design_height;
    std::map<std::pair<std::string, int>, std::unique_ptr<Font>> font_handles_;
    std::map<std::string, Picture> pictures_;
    std::vector<litehtml::position> clips_;
    litehtml::web_color image_tint_{255, 255, 255, 255};
};

} // namespace sdlfe
