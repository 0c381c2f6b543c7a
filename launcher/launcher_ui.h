// The UI bridge: the one place where the launcher touches its document engine. It loads the fonts
// and the document "launcher.rml" with its style sheets from the assets folder, takes the page
// model of every frame, lays the document out at the window's scale, draws it, and answers which
// item lies under the pointer. Main thread only.
//
// Calling order: set_up, set_art_folder, attach (once a renderer exists); every frame show, then
// layout (when layout answers true: show and layout once more with a freshly built model), then
// render; shut_down before the renderer is destroyed. text_width and line_height may be called at
// any time after set_up.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "launcher/ui_model.h"

struct SDL_Renderer;

namespace sdlfe {

class LauncherUi {
public:
    LauncherUi();
    ~LauncherUi();
    LauncherUi(const LauncherUi&) = delete;
    LauncherUi& operator=(const LauncherUi&) = delete;

    // The assets folder and the two fonts' files (either may be empty: that family draws nothing
    // and measures 0). False when the UI cannot work at all; it then stays inert.
    [[nodiscard]] bool set_up(const std::string& assets, const std::string& title_font, const std::string& body_font);
    // The second folder searched for pictures (the catalog cache); may change at any time.
    void set_art_folder(const std::string& folder);
    // Binds the UI to a renderer and loads the document; false on any failure.
    [[nodiscard]] bool attach(SDL_Renderer* renderer);
    // The page model of this frame and the index of the item to highlight (-1 none). A model equal
    // to the last one costs only the comparison.
    void show(const UiModel& model, int highlight);
    // Width in pixels of a text in the "body" (true) or "title" family at a size in pixels.
    int text_width(const std::string& text, int size, bool body) const;
    // Line spacing in pixels of that family at that size.
    int line_height(int size, bool body) const;
    // For tests that need no fonts: text_width and line_height answer from these instead (empty
    // functions put the fonts back). The screens' own examples measure a fixed width per byte.
    void measure_with(std::function<int(const std::string& text, int size, bool body)> width,
                      std::function<int(int size, bool body)> height);
    // Releases every texture while the renderer still exists; harmless when repeated.
    void shut_down();

    // Fits the document to the renderer's output and brings it up to date with the model; true when
    // the UI scale changed since show last took a model.
    bool layout();
    void render();
    // Pointer input in render coordinates (the renderer's output pixels).
    void pointer_move(float x, float y);
    void pointer_button(bool down);
    void wheel(float dy);
    void pointer_leave();
    // The index of the item whose button lies under the pointer; -1 none.
    int item_under_pointer() const;
    // Scrolls the panel that holds the item's button into view.
    void scroll_to_item(int index);
    // Scrolls the game page's notes by lines (negative: up).
    void scroll_notes(float lines);
    // Scrolls the main list to y dp from its top.
    void set_list_scroll(float y);

    struct Impl;

private:
    friend Impl& impl_of(LauncherUi& ui);
    std::unique_ptr<Impl> impl;
};

} // namespace sdlfe
