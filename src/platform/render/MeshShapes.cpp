/*
 * Generates the vertices and triangles of the basic shapes, centred on the origin except that an
 * extrusion keeps its outline's own x and z. Round shapes describe a profile that lathe turns
 * about the y axis; boxes and planes are made of addQuad faces. Extrusions clean their outline,
 * triangulate it for the caps and raise one wall per edge. Everything is wound so that (b - a) x
 * (c - a) points outwards, which the given normals must match.
 */
#include "platform/render/MeshShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sanctuary {

namespace {

constexpr float twoPi = 2.0f * std::numbers::pi_v<float>;

// A negative size becomes zero, giving a flat shape instead of a mirrored one with its winding
// turned inside out.
Vector3 nonNegative(Vector3 v) { return {std::max(v.x, 0.0f), std::max(v.y, 0.0f), std::max(v.z, 0.0f)}; }
// Fewer than three sides enclose nothing; the upper limit bounds the vertex count.
int clampSegments(int segments) { return std::clamp(segments, 3, 128); }

// A point of a profile turned about the y axis: `radius` is a fraction (0..1) of
// the half sizes in x and z, `y` in metres, (`normalOut`, `normalUp`) the normal
// of a round cross-section at that point.
struct ProfilePoint {
    float radius;
    float y;
    // The outward part is later multiplied by the cosine and sine of the angle, the upward part is
    // used as it is.
    float normalOut;
    float normalUp;
};

// Turns a profile, listed from the bottom centre up the outside to the top
// centre, about the y axis. Each run of points is one smooth band; bands meet at
// hard edges.
void lathe(Mesh& mesh, const std::vector<ProfilePoint>& band, Vector3 size, int segments) {
    const float halfX = size.x * 0.5f, halfZ = size.z * 0.5f;
    // The lower limits here and below prevent division by zero for a shape without width.
    const float mean = std::max((size.x + size.z) * 0.5f, 1e-6f);
    // Normals of an oval cross-section lean towards its flatter side.
    const float squashX = mean / std::max(size.x, 1e-6f), squashZ = mean / std::max(size.z, 1e-6f);
    const auto first = static_cast<std::uint32_t>(mesh.positions.size());
    const int rows = static_cast<int>(band.size());
    for (int row = 0; row < rows; ++row) {
        const ProfilePoint& p = band[static_cast<size_t>(row)];
        // One column more than there are segments: the last lies on the first but has u = 1
        // instead of 0, so a picture wraps without running backwards across the seam.
        for (int column = 0; column <= segments; ++column) {
            const float angle = twoPi * static_cast<float>(column) / static_cast<float>(segments);
            const float c = std::cos(angle), s = std::sin(angle);
            // A round section has both squash factors at 1. For x = 2 and z = 1 the mean is 1.5
            // and the factors are 0.75 and 1.5, turning the normal towards z.
            Vector3 normal = Vector3{p.normalOut * c * squashX, p.normalUp, p.normalOut * s * squashZ}.normalized();
            mesh.addVertex({p.radius * halfX * c, p.y, p.radius * halfZ * s}, normal,
                           {static_cast<float>(column) / static_cast<float>(segments),
                            rows > 1 ? static_cast<float>(row) / static_cast<float>(rows - 1) : 0.0f});
        }
    }
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    for (int row = 0; row + 1 < rows; ++row) {
        // Compared with exactly zero, so profiles must write a literal 0 on the axis rather than a
        // computed sine.
        const bool lowerIsCentre = band[static_cast<size_t>(row)].radius == 0;
        const bool upperIsCentre = band[static_cast<size_t>(row + 1)].radius == 0;
        for (int column = 0; column < segments; ++column) {
            // a and c lie on the lower row, b and d above them, with c and d one column further
            // on. At a centre row, the two vertices of that row coincide and one of the two
            // triangles has no area.
            const std::uint32_t a = first + static_cast<std::uint32_t>(row) * stride + static_cast<std::uint32_t>(column);
            const std::uint32_t b = a + stride, c = a + 1, d = b + 1;
            // Skip the triangles that collapse onto the axis.
            if (!upperIsCentre) mesh.addTriangle(c, b, d);
            if (!lowerIsCentre) mesh.addTriangle(a, b, c);
        }
    }
}

// `u` and `v` are half edges, so the corners are centre ± u ± v. `normal` must point along u x v,
// because the winding follows that product whatever normal is passed.
void addQuad(Mesh& mesh, Vector3 centre, Vector3 u, Vector3 v, Vector3 normal) {
    const std::uint32_t a = mesh.addVertex(centre - u - v, normal, {0, 0});
    const std::uint32_t b = mesh.addVertex(centre + u - v, normal, {1, 0});
    const std::uint32_t c = mesh.addVertex(centre + u + v, normal, {1, 1});
    const std::uint32_t d = mesh.addVertex(centre - u + v, normal, {0, 1});
    mesh.addTriangle(a, b, c);
    mesh.addTriangle(a, c, d);
}

// Positive when `b` lies counter-clockwise from `a`, zero when they are parallel.
float cross2(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Positive for a counter-clockwise outline, negative for a clockwise one: (0,0), (1,0), (1,1),
// (0,1) sums to 2 and gives 1.
float signedArea(const std::vector<Vector2>& points) {
    float area = 0;
    for (size_t i = 0; i < points.size(); ++i) area += cross2(points[i], points[(i + 1) % points.size()]);
    return area * 0.5f;
}

// Each segment must have the other's ends strictly on opposite sides. Segments that merely touch
// or lie on one line do not count as crossing.
bool segmentsCross(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    const float d1 = cross2(b - a, c - a), d2 = cross2(b - a, d - a);
    const float d3 = cross2(d - c, a - c), d4 = cross2(d - c, b - c);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool crossesItself(const std::vector<Vector2>& points) {
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
            if (segmentsCross(points[i], points[(i + 1) % n], points[j], points[(j + 1) % n])) return true;
        }
    return false;
}

// Expects a, b, c counter-clockwise; a point on an edge counts as inside.
bool insideTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return cross2(b - a, p - a) >= 0 && cross2(c - b, p - b) >= 0 && cross2(a - c, p - c) >= 0;
}

// The outline without repeated neighbours (and without a closing copy of the first point).
std::vector<Vector2> distinctPoints(const std::vector<Vector2>& outline) {
    std::vector<Vector2> points;
    for (Vector2 p : outline)
        if (points.empty() || (p - points.back()).magnitude() > 1e-6f) points.push_back(p);
    while (points.size() > 1 && (points.front() - points.back()).magnitude() <= 1e-6f) points.pop_back();
    return points;
}

}  // namespace

Mesh MeshShapes::box(Vector3 size) {
    const Vector3 h = nonNegative(size) * 0.5f;
    Mesh mesh;
    // Each face's u x v is its outward normal; on the side faces v runs up, so
    // pictures stand upright.
    addQuad(mesh, {h.x, 0, 0}, {0, 0, -h.z}, {0, h.y, 0}, Vector3::right());
    // Faces do not share corners, so each keeps its own flat normal: 24 vertices in all.
    addQuad(mesh, {-h.x, 0, 0}, {0, 0, h.z}, {0, h.y, 0}, Vector3::left());
    addQuad(mesh, {0, 0, h.z}, {h.x, 0, 0}, {0, h.y, 0}, Vector3::forward());
    addQuad(mesh, {0, 0, -h.z}, {-h.x, 0, 0}, {0, h.y, 0}, Vector3::back());
    addQuad(mesh, {0, h.y, 0}, {h.x, 0, 0}, {0, 0, -h.z}, Vector3::up());
    addQuad(mesh, {0, -h.y, 0}, {h.x, 0, 0}, {0, 0, h.z}, Vector3::down());
    return mesh;
}

Mesh MeshShapes::plane(Vector2 size) {
    Mesh mesh;
    // `size.y` is the extent along z. The first half edge runs along z and the second along x
    // because that order makes u x v point up.
    addQuad(mesh, {}, {0, 0, std::max(size.y, 0.0f) * 0.5f}, {std::max(size.x, 0.0f) * 0.5f, 0, 0}, Vector3::up());
    return mesh;
}

Mesh MeshShapes::cylinder(Vector3 size, int segments) {
    size = nonNegative(size);
    const float h = size.y * 0.5f;
    Mesh mesh;
    // Three separate bands repeat the rim vertices, so the caps keep vertical normals and the side
    // horizontal ones. With 24 segments that makes 3 * 2 * 25 = 150 vertices and 24 + 48 + 24 = 96
    // triangles.
    lathe(mesh, {{0, -h, 0, -1}, {1, -h, 0, -1}}, size, clampSegments(segments));
    lathe(mesh, {{1, -h, 1, 0}, {1, h, 1, 0}}, size, clampSegments(segments));
    lathe(mesh, {{1, h, 0, 1}, {0, h, 0, 1}}, size, clampSegments(segments));
    return mesh;
}

Mesh MeshShapes::cone(Vector3 size, int segments) {
    size = nonNegative(size);
    const float h = size.y * 0.5f;
    const float radius = std::max((size.x + size.z) * 0.25f, 1e-6f);
    // The side's normal tilts up by the cone's slope.
    const float slope = std::max(size.y, 1e-6f);
    // Size (6, 4, 6) has radius 3, slope 4 and length 5, so the normal is (0.8, 0.6), at right
    // angles to the side's direction (-3, 4).
    const float length = std::hypot(slope, radius);
    Mesh mesh;
    lathe(mesh, {{0, -h, 0, -1}, {1, -h, 0, -1}}, size, clampSegments(segments));
    lathe(mesh, {{1, -h, slope / length, radius / length}, {0, h, slope / length, radius / length}}, size,
          clampSegments(segments));
    return mesh;
}

Mesh MeshShapes::sphere(Vector3 size, int segments) {
    size = nonNegative(size);
    segments = clampSegments(segments);
    // Half as many rings as sides gives equal angular steps both ways: 24 segments make 12 rings
    // of 15 degrees.
    const int rings = std::max(segments / 2, 2);
    const float radius = std::max((size.x + size.z) * 0.25f, 1e-6f);
    const float halfY = std::max(size.y * 0.5f, 1e-6f);
    std::vector<ProfilePoint> band;
    for (int ring = 0; ring <= rings; ++ring) {
        const float phi = std::numbers::pi_v<float> * static_cast<float>(ring) / static_cast<float>(rings);
        const float out = std::sin(phi), up = -std::cos(phi);
        // The normal of an ellipse through (radius, halfY).
        Vector2 normal = Vector2{out / radius, up / halfY}.normalized();
        // The poles get an exact 0 because the float sine of pi is not quite zero, and lathe would
        // then keep slivers there.
        band.push_back({ring == 0 || ring == rings ? 0.0f : out, up * halfY, normal.x, normal.y});
    }
    Mesh mesh;
    lathe(mesh, band, size, segments);
    return mesh;
}

Mesh MeshShapes::capsule(Vector3 size, int segments) {
    size = nonNegative(size);
    segments = clampSegments(segments);
    const float radius = std::max((size.x + size.z) * 0.25f, 0.0f);
    // A height below the diameter is raised to it, leaving a sphere. Size (1, 2, 1) gives radius
    // 0.5, half height 1 and a straight half of 0.5.
    const float halfHeight = std::max(size.y * 0.5f, radius);
    const float middle = halfHeight - radius;  // half the straight part
    const int quarter = std::max(segments / 4, 2);
    // Both caps go into one band: the strip between the lower cap's last row and the upper cap's
    // first row forms the straight side, shaded smoothly into the caps.
    std::vector<ProfilePoint> band;
    for (int ring = 0; ring <= quarter; ++ring) {
        const float phi = 0.5f * std::numbers::pi_v<float> * static_cast<float>(ring) / static_cast<float>(quarter);
        band.push_back({ring == 0 ? 0.0f : std::sin(phi), -middle - radius * std::cos(phi), std::sin(phi), -std::cos(phi)});
    }
    for (int ring = 0; ring <= quarter; ++ring) {
        const float phi = 0.5f * std::numbers::pi_v<float> * static_cast<float>(ring) / static_cast<float>(quarter);
        band.push_back({ring == quarter ? 0.0f : std::cos(phi), middle + radius * std::sin(phi), std::cos(phi), std::sin(phi)});
    }
    Mesh mesh;
    // Uses the mean radius for both x and z, so the cross-section is round even when the two sizes
    // differ.
    lathe(mesh, band, {radius * 2, size.y, radius * 2}, segments);
    return mesh;
}

// Returns indices into `input`, three per triangle and counter-clockwise whichever way the outline
// runs; n points give n - 2 triangles. The result is empty for fewer than three points, a crossing
// outline, almost no area, or when clipping gets stuck.
std::vector<int> MeshShapes::triangulate(const std::vector<Vector2>& input) {
    std::vector<int> triangles;
    if (input.size() < 3 || crossesItself(input)) return triangles;
    const float area = signedArea(input);
    if (std::abs(area) < 1e-9f) return triangles;
    std::vector<int> left(input.size());
    for (size_t i = 0; i < input.size(); ++i) left[i] = static_cast<int>(i);
    // The ear test takes a left turn as convex, so the remaining corners must be walked
    // counter-clockwise. Only the index list is reversed, and the results still refer to `input`.
    if (area < 0) std::reverse(left.begin(), left.end());
    // Ear clipping: cut off a convex corner with no other point inside, until a triangle is left.
    size_t guard = left.size() * left.size();
    // For the unit square (0,0), (1,0), (1,1), (0,1), corner 0 is an ear at once: {3, 0, 1} is cut
    // off and {1, 2, 3} remains as the last triangle.
    size_t i = 0;
    while (left.size() > 3 && guard-- > 0) {
        const size_t n = left.size();
        const int prev = left[(i + n - 1) % n], cur = left[i % n], next = left[(i + 1) % n];
        const Vector2 a = input[static_cast<size_t>(prev)], b = input[static_cast<size_t>(cur)], c = input[static_cast<size_t>(next)];
        bool ear = cross2(b - a, c - b) > 1e-12f;
        for (size_t k = 0; ear && k < n; ++k) {
            const int other = left[k];
            if (other == prev || other == cur || other == next) continue;
            if (insideTriangle(input[static_cast<size_t>(other)], a, b, c)) ear = false;
        }
        if (ear) {
            triangles.insert(triangles.end(), {prev, cur, next});
            // `i` stays put after a cut and so names the following corner; the check below wraps
            // it when the last one was removed.
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i % n));
        } else {
            ++i;
        }
        if (i >= left.size()) i = 0;
    }
    // The guard ran out before a single triangle was left, so the partial result is dropped.
    if (left.size() != 3) return {};
    triangles.insert(triangles.end(), {left[0], left[1], left[2]});
    return triangles;
}

Mesh MeshShapes::extrusion(const std::vector<Vector2>& outline, float height) {
    Mesh mesh;
    std::vector<Vector2> points = distinctPoints(outline);
    // Done first because an outline that cannot be filled yields an empty mesh, without walls.
    std::vector<int> caps = triangulate(points);
    if (caps.empty()) return mesh;
    if (signedArea(points) < 0) {
        // Walk the outline counter-clockwise in (x, z) so that the sides face out.
        std::reverse(points.begin(), points.end());
        // The indices refer to positions in `points`, so reversing the points makes the earlier
        // ones stale.
        caps = triangulate(points);
    }
    const float h = std::max(height, 0.0f) * 0.5f;
    const size_t n = points.size();
    float perimeter = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vector2 p = points[i], q = points[(i + 1) % n];
        const Vector2 d = q - p;
        // On a counter-clockwise outline the outside is to the right of the edge: an edge along +x
        // gets the normal -z.
        const Vector3 normal = Vector3{d.y, 0, -d.x}.normalized();
        const float u0 = perimeter, u1 = perimeter + d.magnitude();
        perimeter = u1;
        // Every wall has its own four vertices for a hard corner. Texture coordinates are in
        // metres, u running on around the outline: a unit square's walls cover 0..1, 1..2, 2..3
        // and 3..4.
        const std::uint32_t a = mesh.addVertex({p.x, -h, p.y}, normal, {u0, 0});
        const std::uint32_t b = mesh.addVertex({p.x, h, p.y}, normal, {u0, 2 * h});
        const std::uint32_t c = mesh.addVertex({q.x, -h, q.y}, normal, {u1, 0});
        const std::uint32_t d2 = mesh.addVertex({q.x, h, q.y}, normal, {u1, 2 * h});
        mesh.addTriangle(a, b, c);
        mesh.addTriangle(c, b, d2);
    }
    // Counter-clockwise triangles in (x, z) face down; the top cap takes them reversed.
    const auto bottom = static_cast<std::uint32_t>(mesh.positions.size());
    // The caps repeat the outline with vertical normals and use its (x, z) as texture coordinates.
    // Both are added in the order of `points`, so one set of cap indices serves both.
    for (Vector2 p : points) mesh.addVertex({p.x, -h, p.y}, Vector3::down(), p);
    const auto top = static_cast<std::uint32_t>(mesh.positions.size());
    for (Vector2 p : points) mesh.addVertex({p.x, h, p.y}, Vector3::up(), p);
    for (size_t t = 0; t + 2 < caps.size(); t += 3) {
        const auto a = static_cast<std::uint32_t>(caps[t]), b = static_cast<std::uint32_t>(caps[t + 1]),
                   c = static_cast<std::uint32_t>(caps[t + 2]);
        mesh.addTriangle(bottom + a, bottom + b, bottom + c);
        mesh.addTriangle(top + a, top + c, top + b);
    }
    return mesh;
}

}  // namespace sanctuary
