#include "ui/battle/ItemTipLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <numeric>

namespace GameUI {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The box's edge with its corners rounded to a quarter circle, measured clockwise from the start of
// the top side. Round corners keep two arrows a step apart along the path at least a spacing apart
// on the screen, where square corners would let them meet.
class EdgePath {
public:
    EdgePath(glm::vec2 box, float radius)
        : half(box * 0.5f),
          r(std::clamp(radius, 0.0f, std::min(half.x, half.y))), lengths{box.x - 2.0f * r, Arc(),
                                                                         box.y - 2.0f * r, Arc(),
                                                                         box.x - 2.0f * r, Arc(),
                                                                         box.y - 2.0f * r, Arc()} {}

    float Length() const { return std::accumulate(lengths.begin(), lengths.end(), 0.0f); }

    // The length at which the path comes nearest to `p`.
    float Along(glm::vec2 p) const {
        const glm::vec2 inner = half - r;
        if (std::abs(p.x) > inner.x && std::abs(p.y) > inner.y) {
            const glm::vec2 centre{std::copysign(inner.x, p.x), std::copysign(inner.y, p.y)};
            const int arc = p.y > 0.0f ? (p.x > 0.0f ? 1 : 7) : (p.x > 0.0f ? 3 : 5);
            float turned = StartAngle(arc) - std::atan2(p.y - centre.y, p.x - centre.x);
            turned = std::fmod(turned + 4.0f * kPi, 2.0f * kPi);
            return Start(arc) + std::clamp(turned, 0.0f, kPi * 0.5f) * r;
        }
        const float top = std::abs(p.y - half.y), right = std::abs(p.x - half.x);
        const float bottom = std::abs(p.y + half.y), left = std::abs(p.x + half.x);
        const float nearest = std::min({top, right, bottom, left});
        if (nearest == top)
            return Start(0) + std::clamp(p.x + inner.x, 0.0f, lengths[0]);
        if (nearest == right)
            return Start(2) + std::clamp(inner.y - p.y, 0.0f, lengths[2]);
        if (nearest == bottom)
            return Start(4) + std::clamp(inner.x - p.x, 0.0f, lengths[4]);
        return Start(6) + std::clamp(p.y + inner.y, 0.0f, lengths[6]);
    }

    glm::vec2 At(float s) const {
        const float length = Length();
        s = std::fmod(std::fmod(s, length) + length, length);
        int part = 0;
        while (part < 7 && s > lengths[static_cast<std::size_t>(part)]) {
            s -= lengths[static_cast<std::size_t>(part)];
            ++part;
        }
        const glm::vec2 inner = half - r;
        switch (part) {
        case 0:
            return {-inner.x + s, half.y};
        case 2:
            return {half.x, inner.y - s};
        case 4:
            return {inner.x - s, -half.y};
        case 6:
            return {-half.x, -inner.y + s};
        default: {
            const glm::vec2 centre = part == 1   ? glm::vec2(inner.x, inner.y)
                                     : part == 3 ? glm::vec2(inner.x, -inner.y)
                                     : part == 5 ? glm::vec2(-inner.x, -inner.y)
                                                 : glm::vec2(-inner.x, inner.y);
            const float angle = StartAngle(part) - (r > 0.0f ? s / r : 0.0f);
            return centre + r * glm::vec2(std::cos(angle), std::sin(angle));
        }
        }
    }

private:
    float Arc() const { return kPi * 0.5f * r; }
    float Start(int part) const { return std::accumulate(lengths.begin(), lengths.begin() + part, 0.0f); }
    // Clockwise arcs: the top-right one turns from straight up to straight right.
    static float StartAngle(int arc) { return kPi * 0.5f - kPi * 0.5f * static_cast<float>(arc / 2); }

    glm::vec2 half;
    float r;
    std::array<float, 8> lengths;
};

// Arrows that would overlap, laid side by side around the mean of their wanted places.
struct Run {
    std::size_t count = 0;
    float sum = 0.0f;
    float Span(float step) const { return step * static_cast<float>(count - 1); }
    float First(float step) const { return sum / static_cast<float>(count) - Span(step) * 0.5f; }
    float Last(float step) const { return First(step) + Span(step); }
};

// Lengths at least a step apart, in runs as near their wanted lengths as they can be; `along` holds
// increasing lengths that span less than the whole path.
std::vector<float> Spread(const std::vector<float>& along, float step, float length) {
    std::vector<Run> runs;
    for (float s : along) {
        runs.push_back({1, s});
        while (runs.size() > 1 && runs.back().First(step) < runs[runs.size() - 2].Last(step) + step) {
            const Run last = runs.back();
            runs.pop_back();
            runs.back().count += last.count;
            runs.back().sum += last.sum;
        }
    }
    // The last run reaching round into the first: one run of all.
    if (runs.size() > 1 && runs.back().Last(step) + step > runs.front().First(step) + length) {
        Run all;
        for (const Run& run : runs) {
            all.count += run.count;
            all.sum += run.sum;
        }
        runs = {all};
    }
    std::vector<float> placed;
    for (const Run& run : runs)
        for (std::size_t k = 0; k < run.count; ++k)
            placed.push_back(run.First(step) + step * static_cast<float>(k));
    return placed;
}

} // namespace

std::vector<PlacedItemTip> PlaceItemTips(std::span<const ItemTipSpot> spots, glm::vec2 box, float spacing) {
    std::vector<PlacedItemTip> placed(spots.size());
    if (spots.empty() || !(spacing > 0.0f) || !(box.x > 0.0f) || !(box.y > 0.0f))
        return placed;
    const EdgePath edge(box, spacing);
    const float length = edge.Length();
    // Along a quarter circle of radius `spacing`, this step keeps the straight distance a spacing.
    const float step = spacing * kPi / 3.0f;

    // The nearest items keep their arrows when the edge cannot hold them all.
    std::vector<std::size_t> kept(spots.size());
    std::iota(kept.begin(), kept.end(), 0);
    std::stable_sort(kept.begin(), kept.end(),
                     [&](std::size_t a, std::size_t b) { return spots[a].distance < spots[b].distance; });
    const auto room = static_cast<std::size_t>(std::max(1.0f, std::floor(length / step)));
    for (std::size_t k = room; k < kept.size(); ++k)
        placed[kept[k]] = {spots[kept[k]].wanted, false};
    kept.resize(std::min(room, kept.size()));

    std::vector<float> along(spots.size());
    for (std::size_t i : kept)
        along[i] = edge.Along(spots[i].wanted);
    std::stable_sort(kept.begin(), kept.end(),
                     [&](std::size_t a, std::size_t b) { return along[a] < along[b]; });
    // Unrolled from just past the widest gap, so no run of arrows straddles the cut.
    std::size_t widest = kept.size() - 1;
    float widestGap = along[kept.front()] + length - along[kept.back()];
    for (std::size_t k = 0; k + 1 < kept.size(); ++k) {
        const float gap = along[kept[k + 1]] - along[kept[k]];
        if (gap > widestGap) {
            widestGap = gap;
            widest = k;
        }
    }
    std::vector<std::size_t> ring;
    std::vector<float> unrolled;
    for (std::size_t k = 1; k <= kept.size(); ++k) {
        const std::size_t at = (widest + k) % kept.size();
        ring.push_back(kept[at]);
        unrolled.push_back(along[kept[at]] + (at <= widest ? length : 0.0f));
    }
    const std::vector<float> spread = Spread(unrolled, step, length);
    for (std::size_t k = 0; k < ring.size(); ++k)
        placed[ring[k]] = {edge.At(spread[k]), true};
    return placed;
}

} // namespace GameUI
