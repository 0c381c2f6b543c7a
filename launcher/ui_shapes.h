// Geometry of the document's boxes: filled rectangles with rounded corners and their border rings,
// with a one-pixel fringe that fades to transparent so round corners come out smooth while
// straight edges on whole pixels stay crisp.
#pragma once

#include <vector>

#include "launcher/font_engine.h"
#include "launcher/ui_render.h"

namespace sdlfe {

struct BoxCorners {
    float top_left_x = 0, top_left_y = 0, top_right_x = 0, top_right_y = 0;
    float bottom_right_x = 0, bottom_right_y = 0, bottom_left_x = 0, bottom_left_y = 0;
};

struct Shape {
    std::vector<UiVertex> vertices;
    std::vector<int> indices;
};

// A filled box (x, y, width, height) with its corner radii.
void fill_box(Shape& shape, float x, float y, float width, float height, const BoxCorners& corners,
              PremultipliedColor color);

// A ring between a box and the same box shrunk by the border widths (left, top, right, bottom).
void box_ring(Shape& shape, float x, float y, float width, float height, const BoxCorners& corners, float left,
              float top, float right, float bottom, PremultipliedColor color);

// A plain quadrilateral (no fringe), corners in order.
void quad(Shape& shape, const float (&points)[8], PremultipliedColor color);

} // namespace sdlfe
