/*
 * Builds triangle meshes of vertices and indices for filled boxes with rounded corners, for border
 * rings and for plain quads. corner_counts picks a point count for each corner, and outline turns
 * those counts into a clockwise outline. Because the outer and inner outlines of a ring are made
 * with the same counts, they have the same length and pair point by point. strip joins two such
 * outlines with quads. offset pushes an outline one pixel out or in, and the new points get a
 * default color to form the fringe along round edges only.
 */
#include "launcher/ui_shapes.h"

#include <algorithm>
#include <cmath>

namespace sdlfe {
namespace {

struct Point {
    float x, y;
};

constexpr float pi = 3.14159265358979f;

// radius / 1.5 rounded up, kept between 2 and 16. For example, radius 6 gives 4, radius 1 gives 2
// and radius 30 gives 16.
int segments_for(float radius) { return std::clamp(static_cast<int>(std::ceil(radius / 1.5f)), 2, 16); }

// The outline of a box with rounded corners, clockwise from the top-left corner's arc. Each
// corner gives segments + 1 points (all at the corner itself when it is square), so two outlines
// made with the same counts pair up point by point. round[i] tells whether the edge from point i
// to the next one belongs to a rounded corner.
struct Outline {
    std::vector<Point> points;
    std::vector<bool> round;
};

Outline outline(float x, float y, float w, float h, const BoxCorners& c, const int (&counts)[4])
{
    Outline out;
    // Radii are capped at half the width and height, so opposite corners cannot overlap.
    const float rx[4] = {std::min(c.top_left_x, w / 2), std::min(c.top_right_x, w / 2),
                         std::min(c.bottom_right_x, w / 2), std::min(c.bottom_left_x, w / 2)};
    const float ry[4] = {std::min(c.top_left_y, h / 2), std::min(c.top_right_y, h / 2),
                         std::min(c.bottom_right_y, h / 2), std::min(c.bottom_left_y, h / 2)};
    const float cx[4] = {x + rx[0], x + w - rx[1], x + w - rx[2], x + rx[3]};
    const float cy[4] = {y + ry[0], y + ry[1], y + h - ry[2], y + h - ry[3]};
    // Angles start on the left for the top-left corner and step a quarter turn per corner. On a
    // y-down screen, increasing angle runs clockwise.
    const float start[4] = {pi, 1.5f * pi, 0, 0.5f * pi};
    for (int corner = 0; corner < 4; ++corner) {
        const int n = counts[corner];
        // A corner with only one radius above zero still gets its points, but they lie on a
        // straight line and get no fringe.
        const bool rounded = rx[corner] > 0 && ry[corner] > 0;
        for (int i = 0; i <= n; ++i) {
            const float angle = start[corner] + 0.5f * pi * static_cast<float>(i) / static_cast<float>(n);
            out.points.push_back(
                {cx[corner] + rx[corner] * std::cos(angle), cy[corner] + ry[corner] * std::sin(angle)});
            // The last point of each corner starts a straight side, so its edge is never marked
            // round.
            out.round.push_back(rounded && i < n);
        }
    }
    return out;
}

// Each point moved by distance along its outward normal (negative: inward).
std::vector<Point> offset(const std::vector<Point>& points, float distance)
{
    const size_t n = points.size();
    std::vector<Point> out(n);
    auto edge_normal = [&](size_t from, size_t to, Point& normal) {
        const float dx = points[to].x - points[from].x, dy = points[to].y - points[from].y;
        const float length = std::sqrt(dx * dx + dy * dy);
        if (length < 1e-4f)
            return false;
        normal = {dy / length, -dx / length}; // outward for a clockwise outline on a y-down screen
        return true;
    };
    for (size_t i = 0; i < n; ++i) {
        Point before{0, 0}, after{0, 0};
        bool has_before = false, has_after = false;
        // k = 1 tests the edge ending at point i first, then earlier ones. The after search starts
        // with the edge leaving point i.
        for (size_t k = 1; k < n && !has_before; ++k)
            has_before = edge_normal((i + n - k) % n, (i + n - k + 1) % n, before);
        for (size_t k = 0; k + 1 < n && !has_after; ++k)
            has_after = edge_normal((i + k) % n, (i + k + 1) % n, after);
        Point normal{before.x + after.x, before.y + after.y};
        const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y);
        if (length < 1e-4f) {
            out[i] = points[i];
            continue;
        }
        normal = {normal.x / length, normal.y / length};
        out[i] = {points[i].x + normal.x * distance, points[i].y + normal.y * distance};
    }
    return out;
}

// Texture coordinates are zero. The returned index lets callers refer back to the vertex.
int add_point(Shape& shape, Point p, PremultipliedColor color)
{
    shape.vertices.push_back({p.x, p.y, color.r, color.g, color.b, color.a, 0, 0});
    return static_cast<int>(shape.vertices.size()) - 1;
}

// Quads between two outlines of the same length; only the edges that only says are drawn.
void strip(Shape& shape, const std::vector<Point>& a, PremultipliedColor a_color, const std::vector<Point>& b,
           PremultipliedColor b_color, const std::vector<bool>* only = nullptr)
{
    // b must hold at least as many points as a, and only, when given, must hold one flag for each
    // point. All points of both outlines are added even when their edges are skipped.
    const size_t n = a.size();
    const int base_a = static_cast<int>(shape.vertices.size());
    for (const Point& p : a)
        add_point(shape, p, a_color);
    const int base_b = static_cast<int>(shape.vertices.size());
    for (const Point& p : b)
        add_point(shape, p, b_color);
    for (size_t i = 0; i < n; ++i) {
        if (only != nullptr && !(*only)[i])
            continue;
        const int j = static_cast<int>((i + 1) % n);
        const int k = static_cast<int>(i);
        // Edge i to j becomes triangles (a_i, a_j, b_j) and (a_i, b_j, b_i), wrapping from the
        // last point to the first.
        for (const int index : {base_a + k, base_a + j, base_b + j, base_a + k, base_b + j, base_b + k})
            shape.indices.push_back(index);
    }
}

void corner_counts(const BoxCorners& c, int (&counts)[4])
{
    // The larger of a corner's two radii sets its count. A square corner gets 1, giving two
    // coincident points.
    const float radius[4] = {std::max(c.top_left_x, c.top_left_y), std::max(c.top_right_x, c.top_right_y),
                             std::max(c.bottom_right_x, c.bottom_right_y), std::max(c.bottom_left_x, c.bottom_left_y)};
    for (int i = 0; i < 4; ++i)
        counts[i] = radius[i] > 0 ? segments_for(radius[i]) : 1;
}

} // namespace

void fill_box(Shape& shape, float x, float y, float width, float height, const BoxCorners& corners,
              PremultipliedColor color)
{
    if (width <= 0 || height <= 0 || color.a == 0)
        return;
    int counts[4];
    corner_counts(corners, counts);
    const Outline edge = outline(x, y, width, height, corners, counts);
    // The outline is convex, so a fan from the centre covers it. A fully square box gives 8 points
    // and 8 triangles, 4 of them with no area.
    const int centre = add_point(shape, {x + width / 2, y + height / 2}, color);
    const int first = static_cast<int>(shape.vertices.size());
    for (const Point& p : edge.points)
        add_point(shape, p, color);
    const int n = static_cast<int>(edge.points.size());
    for (int i = 0; i < n; ++i) {
        shape.indices.push_back(centre);
        shape.indices.push_back(first + i);
        shape.indices.push_back(first + (i + 1) % n);
    }
    // Straight edges lie on whole pixels and stay crisp; round corners fade out over a pixel.
    strip(shape, edge.points, color, offset(edge.points, 1.0f), PremultipliedColor{}, &edge.round);
}

void box_ring(Shape& shape, float x, float y, float width, float height, const BoxCorners& corners, float left,
              float top, float right, float bottom, PremultipliedColor color)
{
    if (width <= 0 || height <= 0 || color.a == 0)
        return;
    int counts[4];
    corner_counts(corners, counts);
    BoxCorners inside;
    // Inner radii shrink by the border on that side and stop at zero. For example, radius 8 with a
    // 2 px border leaves 6.
    inside.top_left_x = std::max(0.0f, corners.top_left_x - left);
    inside.top_left_y = std::max(0.0f, corners.top_left_y - top);
    inside.top_right_x = std::max(0.0f, corners.top_right_x - right);
    inside.top_right_y = std::max(0.0f, corners.top_right_y - top);
    inside.bottom_right_x = std::max(0.0f, corners.bottom_right_x - right);
    inside.bottom_right_y = std::max(0.0f, corners.bottom_right_y - bottom);
    inside.bottom_left_x = std::max(0.0f, corners.bottom_left_x - left);
    inside.bottom_left_y = std::max(0.0f, corners.bottom_left_y - bottom);
    const Outline outer = outline(x, y, width, height, corners, counts);
    // The outer counts are reused for the inner outline so the two pair up in the strip below.
    const Outline inner = outline(x + left, y + top, width - left - right, height - top - bottom, inside, counts);
    // Three strips: the ring itself, a fringe outward from the outer round edges and a fringe
    // inward from the inner round edges.
    strip(shape, outer.points, color, inner.points, color);
    strip(shape, outer.points, color, offset(outer.points, 1.0f), PremultipliedColor{}, &outer.round);
    strip(shape, inner.points, color, offset(inner.points, -1.0f), PremultipliedColor{}, &inner.round);
}

void quad(Shape& shape, const float (&points)[8], PremultipliedColor color)
{
    if (color.a == 0)
        return;
    const int base = static_cast<int>(shape.vertices.size());
    for (int i = 0; i < 4; ++i)
        add_point(shape, {points[i * 2], points[i * 2 + 1]}, color);
    // Two triangles split the quad along its 0–2 diagonal, so the points must go around its edge
    // in order.
    for (const int corner : {0, 1, 2, 0, 2, 3})
        shape.indices.push_back(base + corner);
}

} // namespace sdlfe
