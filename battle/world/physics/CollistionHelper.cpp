/*
 * Computes exact contacts between circles and rectangles, walks a ray over unit grid cells and
 * finds where rays meet shapes. The functions share no state: each works from its arguments and
 * writes its result through references. The contact tests reset ContactInfo first, so nothing from
 * an earlier pair survives, and callers must look at Hit before using the other fields. A circle's
 * radius is Size().x, while the rectangle pair test uses Size() as half extents, and the tests
 * that allow turned rectangles work from their vertices.
 */
#include "battle/world/physics/CollistionHelper.h"

#include "battle/world/physics/BroadphaseSAP.h"
#include "shell/math/AABB.h"
#include "shell/math/MathHelper.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace BroadPhasePhysic2D {

namespace {

constexpr float FloatMax = std::numeric_limits<float>::max();
// For floats, min() is the smallest positive normal value, not the most negative one; the lowest
// value is written as -FloatMax below.
constexpr float SmallestNormal = std::numeric_limits<float>::min();

// Mirroring a shape in x reverses the sense in which it turns, hence the changed sign.
float SignedTheta(const CollistionHelper::Transform& t) {
    return t.isFlipX ? -t.rotation : t.rotation;
}

// Returns zero instead of dividing by a vanishing length, as happens when a circle's centre lies
// on a rectangle's corner.
glm::vec2 UnitOrZero(glm::vec2 v) {
    const float lengthSq = glm::dot(v, v);
    return lengthSq <= SmallestNormal ? glm::vec2(0.0f) : v / std::sqrt(lengthSq);
}

} // namespace

glm::vec2 CollistionHelper::CircleCentre(const Collider& c, const Transform& t) {
    return t.position + (t.rotation != 0.0f ? TurnClockwise(c.Offset(), t.rotation) : c.Offset());
}

void CollistionHelper::OnCircleCircleCollision(const Collider& ca, const Transform& ta, const Collider& cb,
                                               const Transform& tb, ContactInfo& contactInfo) {
    contactInfo = ContactInfo{};
    const glm::vec2 cA = CircleCentre(ca, ta);
    const glm::vec2 cB = CircleCentre(cb, tb);
    const float ra = ca.Size().x;
    const float rsum = ra + cb.Size().x;
    const glm::vec2 delta = cB - cA;
    const float distSq = glm::dot(delta, delta);
    // Circles that just touch do not count as a hit. Comparing squares leaves the square root to
    // pairs that overlap.
    if (distSq >= rsum * rsum) {
        return;
    }
    contactInfo.Hit = true;
    const float dist = std::sqrt(distSq);
    // With coinciding centres there is no direction to divide out, so +x is used as the normal.
    if (dist <= MathHelper::EPSILON) {
        contactInfo.Penetration = ra;
        contactInfo.HitPoint = cA;
        contactInfo.Normal = glm::vec2(1.0f, 0.0f);
        return;
    }
    contactInfo.Penetration = rsum - dist;
    contactInfo.Normal = delta / dist;
    // The point lies halfway through the overlap. With radii 2 and 1 and centres 2.5 apart,
    // Penetration is 0.5 and the point is 2 - 0.25 = 1.75 from the first centre, midway between
    // 1.5 and 2.
    contactInfo.HitPoint = cA + contactInfo.Normal * (ra - contactInfo.Penetration / 2.0f);
}

// A turned rectangle is tested in its own frame: the circle centre is turned back into it and the
// normal and corner are turned out again, so an unturned one is tested exactly as it stands.
void CollistionHelper::OnCircleRectCollision(const Collider& ca, const Transform& ta, const Collider& cb,
                                             const Transform& tb, ContactInfo& contactInfo) {
    contactInfo = ContactInfo{};
    const float theta = SignedTheta(tb);
    const float r = ca.Size().x;
    const glm::vec2 c = CircleCentre(ca, ta);
    const glm::vec2 rectCentre =
        tb.position + (tb.rotation != 0.0f ? TurnClockwise(cb.Offset(), theta) : cb.Offset());
    const glm::vec2 relWorld = c - rectCentre;
    const glm::vec2 rel = theta != 0.0f ? TurnClockwise(relWorld, -theta) : relWorld;
    const auto toWorld = [theta](glm::vec2 v) { return theta != 0.0f ? TurnClockwise(v, theta) : v; };
    const auto& vertices = cb.Vertices();
    const auto& normals = cb.Normals();

    // Finds the face whose outward side the centre is furthest along. One face further away than
    // the radius already separates the shapes, so the loop can stop with no hit.
    float best = -FloatMax;
    int face = 0;
    for (int i = 0; i < 4; ++i) {
        const float s = glm::dot(normals[i], rel - vertices[i]);
        if (s > r) {
            return;
        }
        if (s > best) {
            best = s;
            face = i;
        }
    }
    // No face has the centre clearly outside it, so the centre is in the rectangle or on its edge.
    // The nearest face gives the normal and the full radius is reported as Penetration.
    if (best < MathHelper::EPSILON) {
        contactInfo.Hit = true;
        contactInfo.Normal = toWorld(-normals[face]);
        contactInfo.HitPoint = c + contactInfo.Normal * r;
        contactInfo.Penetration = r;
        return;
    }
    // This is written before the corner test decides, so it can be set while Hit is not.
    contactInfo.Penetration = r - best;
    const glm::vec2 pa = vertices[face];
    const glm::vec2 pb = vertices[(face + 1) % 4];
    // Being within the radius of both face lines is not enough near a corner. For a square from -1
    // to 1 and radius 0.5, a centre at (1.4, 1.4) is 0.4 from both faces but about 0.57 from the
    // corner, so it misses.
    const auto corner = [&](glm::vec2 p) {
        if (glm::dot(p - rel, p - rel) > r * r) {
            return;
        }
        contactInfo.Hit = true;
        contactInfo.Normal = toWorld(UnitOrZero(p - rel));
        contactInfo.HitPoint = rectCentre + toWorld(p);
    };
    // The projection onto the edge picks the nearest feature: before pa it is that corner, past pb
    // the other one, and in between the face itself.
    if (glm::dot(rel - pa, pb - pa) <= 0.0f) {
        corner(pa);
    } else if (glm::dot(rel - pb, pa - pb) <= 0.0f) {
        corner(pb);
    } else if (glm::dot(rel - pa, normals[face]) <= r) {
        contactInfo.Hit = true;
        contactInfo.Normal = toWorld(-normals[face]);
        contactInfo.HitPoint = c + contactInfo.Normal * r;
    }
}

void CollistionHelper::OnRectRectCollision(const Collider& ca, const Transform& ta, const Collider& cb,
                                           const Transform& tb, ContactInfo& contactInfo) {
    contactInfo = ContactInfo{};
    const glm::vec2 cA = ta.position + ca.Offset();
    const glm::vec2 cB = tb.position + cb.Offset();
    const float dx = cA.x - cB.x;
    const float dy = cA.y - cB.y;
    const float sx = ca.Size().x + cb.Size().x;
    const float sy = ca.Size().y + cb.Size().y;
    // Sizes add up as half extents, and unlike circles, boxes that just touch count as a hit.
    if (std::fabs(dx) > sx || std::fabs(dy) > sy) {
        return;
    }
    contactInfo.Hit = true;
    const glm::vec2 mid = (cA + cB) / 2.0f;
    // normalize would divide by zero for equal centres, so this case is settled first.
    if (dx == 0.0f && dy == 0.0f) {
        contactInfo.Normal = glm::vec2(1.0f, 0.0f);
        contactInfo.HitPoint = mid;
        return;
    }
    const glm::vec2 e = glm::normalize(cB - cA);
    // The normal runs from centre to centre, so it is generally not perpendicular to a side.
    contactInfo.Normal = e;
    contactInfo.Penetration = std::min(sx - std::fabs(dx), sy - std::fabs(dy));
    contactInfo.HitPoint = mid + e * contactInfo.Penetration;
}

// Cells are walked on whole numbers of the coordinates themselves, so any position works; only the
// ids wrap every 65536 cells.
void CollistionHelper::RayTrace(const Ray& ray, std::span<int> chunks, std::span<glm::vec2> points,
                                int& length) {
    length = 0;
    if (points.empty()) {
        return;
    }
    const glm::dvec2 s(ray.Source);
    const glm::dvec2 e(ray.Target());
    // Converting an infinite or NaN coordinate to an integer cell is undefined, so such a ray
    // yields no points.
    if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(e.x) || !std::isfinite(e.y)) {
        return;
    }
    // Progress along one axis, with next and delta measured as fractions of the whole segment. An
    // axis that does not move keeps both infinite, so the other axis is stepped instead.
    struct Axis {
        std::int64_t cell;
        int step = 0;
        double next = std::numeric_limits<double>::infinity();
        double delta = std::numeric_limits<double>::infinity();
        std::int64_t crossings = 0;
    };
    const auto axis = [](double from, double to) {
        Axis a;
        a.cell = static_cast<std::int64_t>(std::floor(from));
        const double span = std::fabs(to - from);
        if (span < MathHelper::EPSILON) {
            return a;
        }
        a.delta = 1.0 / span;
        const auto last = static_cast<std::int64_t>(std::floor(to));
        if (to > from) {
            a.step = 1;
            a.crossings = last - a.cell;
            a.next = (std::floor(from) + 1.0 - from) * a.delta;
        } else {
            // Going down, the first boundary is the cell's lower edge. A start exactly on it gives
            // next = 0, so the walk leaves that cell at once.
            a.step = -1;
            a.crossings = a.cell - last;
            a.next = (from - std::floor(from)) * a.delta;
        }
        return a;
    };
    Axis x = axis(s.x, e.x);
    Axis y = axis(s.y, e.y);
    // Each crossing enters one more cell. From (0.5, 0.5) to (2.5, 0.5) there are 2 crossings and
    // 3 cells; x is crossed at t = 0.25 and 0.75, giving points at x = 0.5, 1, 2 and the end 2.5,
    // so length is 4.
    const std::int64_t cells = x.crossings + y.crossings + 1;
    // One point slot is held back for the end point, so the write after the loop stays in bounds
    // even when no cell fits.
    const std::int64_t room = std::min<std::int64_t>(static_cast<std::int64_t>(chunks.size()),
                                                     static_cast<std::int64_t>(points.size()) - 1);
    const std::int64_t count = std::min(cells, room);
    double t = 0.0;
    for (std::int64_t i = 0; i < count; ++i) {
        points[i] = glm::vec2(s + (e - s) * t);
        chunks[i] = BroadphaseHelper::ChunkId(x.cell, y.cell);
        // On a tie x goes first and y follows at the same t, so a diagonal through a grid corner
        // also visits the cell beside it and writes the corner point twice.
        if (y.next >= x.next) {
            x.cell += x.step;
            t = x.next;
            x.next += x.delta;
        } else {
            y.cell += y.step;
            t = y.next;
            y.next += y.delta;
        }
    }
    length = static_cast<int>(count) + 1;
    // A walk cut short by the buffers ends where its last written cell ends.
    points[count] = count < cells ? glm::vec2(s + (e - s) * std::min(t, 1.0)) : ray.Target();
}

bool CollistionHelper::OnCircleIntersection(const Ray& ray, const Collider& col, const Transform& tr,
                                            glm::vec2& hitPoint) {
    hitPoint = glm::vec2(0.0f);
    const glm::vec2 s = ray.Source;
    const glm::vec2 d = ray.Target() - s;
    const float a = glm::dot(d, d);
    // The squared length is the divisor of both roots, so a ray without length is rejected.
    if (a <= MathHelper::EPSILON) {
        return false;
    }
    const glm::vec2 f = s - tr.position;
    const float r = col.Size().x;
    const float b = 2.0f * glm::dot(d, f);
    // The discriminant of |f + d * t| = r, squared; a negative one means the line passes the
    // circle by.
    const float disc = b * b - 4.0f * a * (glm::dot(f, f) - r * r);
    if (disc < 0.0f) {
        return false;
    }
    if (std::fabs(disc) <= MathHelper::EPSILON) {
        hitPoint = s + d * (-b / (2.0f * a));
        return true;
    }
    const float root = std::sqrt(disc);
    const glm::vec2 p1 = s + d * ((-b - root) / (2.0f * a));
    const glm::vec2 p2 = s + d * ((root - b) / (2.0f * a));
    // The roots are not limited to 0..1. From (0, 0) to (1, 0) with radius 1 at (5, 0) they are 4
    // and 6, so the hit is (4, 0), beyond the target. Nearness is distance from the source, so a
    // crossing behind it can win as well.
    hitPoint = glm::dot(p2 - s, p2 - s) < glm::dot(p1 - s, p1 - s) ? p2 : p1;
    return true;
}

// Corners are turned clockwise like every other turned shape, so the ray meets the rectangle where
// its box and contacts put it.
bool CollistionHelper::OnRectIntersection(const Ray& ray, const Collider& col, const Transform& tr,
                                          glm::vec2& hitPoint) {
    hitPoint = glm::vec2(0.0f);
    const float theta = SignedTheta(tr);
    std::array<glm::vec2, 4> corners;
    for (int i = 0; i < 4; ++i) {
        corners[i] =
            tr.position + (theta != 0.0f ? TurnClockwise(col.Vertices()[i], theta) : col.Vertices()[i]);
    }
    const glm::vec2 s = ray.Source;
    const glm::vec2 m = ray.Target() - s;
    float best = FloatMax;
    bool hit = false;
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 p = corners[i];
        const glm::vec2 g = corners[(i + 1) % 4] - p;
        // Near zero when ray and edge are parallel; such an edge is skipped, and a ray running
        // along it can still hit the adjoining edges.
        const float denom = g.y * m.x - g.x * m.y;
        if (std::fabs(denom) <= MathHelper::EPSILON) {
            continue;
        }
        const float t = (g.y * (p.x - s.x) - g.x * (p.y - s.y)) / denom;
        const float u = ((p.x - s.x) * m.y - (p.y - s.y) * m.x) / denom;
        // t is the position along the ray and u along the edge, and both must lie in 0..1. A ray
        // that starts inside reports the edge where it leaves, and one wholly inside reports no
        // hit.
        if (t < 0.0f || t > 1.0f || u < 0.0f || u > 1.0f) {
            continue;
        }
        const glm::vec2 q = s + m * t;
        const float distSq = glm::dot(q - s, q - s);
        // For a square from -1 to 1 and a ray from (-3, 0) to (3, 0), the left edge is met at
        // squared distance 4 and the right at 16, so (-1, 0) is kept.
        if (distSq < best) {
            best = distSq;
            hitPoint = q;
            hit = true;
        }
    }
    return hit;
}

} // namespace BroadPhasePhysic2D
