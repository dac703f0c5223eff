/*
 * Loads the battle's easing curves from JSON and samples them by id. Active reads the setting,
 * leaves out entries with a bad id or curve, and hands the rest to Apply, which fills one slot per
 * id and gives slots without keys a default. Evaluate reads those slots, so Active or Apply has to
 * run first; until then a slot has no keys and gives 0.
 */
#include "battle/world/anim/CurveMgr.h"

#include "battle/bridge/SavedFields.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr size_t kMaxKeys = 64;

AnimationCurve DefaultCurve() {
    return AnimationCurve{{{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}}};
}

} // namespace

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) {
        return 0.0f;
    }
    // Negated so that a NaN time also ends here instead of reaching the search. Past this check
    // and the next, t lies strictly between the first and last key, so the search finds a key that
    // has another before it.
    if (!(t > keys.front().time)) {
        return keys.front().value;
    }
    if (t >= keys.back().time) {
        return keys.back().value;
    }
    auto next =
        std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Key& k) { return x < k.time; });
    const Key& a = *(next - 1);
    const Key& b = *next;
    const float span = b.time - a.time;
    if (span <= 0.0f) {
        return b.value;
    }
    const float s = (t - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Tangents are slopes per unit of time, so they are scaled by the span to fit s, which runs
    // from 0 to 1. On the default curve t = 0.25 gives s2 = 0.0625 and s3 = 0.015625, so the
    // result is 0.1875 - 0.03125 = 0.15625.
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * span * a.outTangent +
           (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * span * b.inTangent;
}

engine::Result<AnimationCurve> AnimationCurve::FromJson(const nlohmann::json& json) {
    if (!json.is_object() || !json.contains("keys") || !json["keys"].is_array() ||
        json["keys"].size() > kMaxKeys) {
        return engine::Fail("needs a \"keys\" array of at most 64 keys");
    }
    AnimationCurve curve;
    for (const auto& k : json["keys"]) {
        if (!k.is_object()) {
            return engine::Fail("a key must be an object");
        }
        Key key{0.0f, 0.0f, 0.0f, 0.0f};
        if (!SavedFields::ReadFloat(k, "time", key.time) || !SavedFields::ReadFloat(k, "value", key.value) ||
            !SavedFields::ReadFloat(k, "inTangent", key.inTangent) ||
            !SavedFields::ReadFloat(k, "outTangent", key.outTangent)) {
            return engine::Fail("key members must be finite numbers");
        }
        curve.keys.push_back(key);
    }
    // The binary search in Evaluate needs time order. A stable sort keeps keys of equal time in
    // file order, which makes a step: at that exact time the last of them gives the value.
    std::stable_sort(curve.keys.begin(), curve.keys.end(),
                     [](const Key& a, const Key& b) { return a.time < b.time; });
    return curve;
}

void CurveMgr::Active() {
    CurveSetting setting;
    auto json = engine::Assets::Instance().LoadJson("Setting/CurveSetting.json");
    if (json && json->is_object() && json->contains("contents") && (*json)["contents"].is_array()) {
        for (const auto& entry : (*json)["contents"]) {
            int id = -1;
            if (!entry.is_object() || !SavedFields::ReadInt(entry, "id", id)) {
                // Forces the range check below to fail, so the entry is logged and skipped.
                id = -1;
            }
            const bool known = id >= 0 && id < static_cast<int>(array.size()) && entry.contains("curve");
            engine::Result<AnimationCurve> curve =
                known ? AnimationCurve::FromJson(entry["curve"]) : engine::Fail("unknown curve id");
            if (!curve) {
                engine::log::Error("Setting/CurveSetting: entry {} skipped: {}", id, curve.Message());
                continue;
            }
            setting.contents.push_back({static_cast<Curve>(id), std::move(curve).Value()});
        }
    } else if (json) {
        engine::log::Error("Setting/CurveSetting: needs a \"contents\" array");
    }
    Apply(std::move(setting));
}

void CurveMgr::Apply(CurveSetting setting) {
    _setting = std::move(setting);
    array = {};
    // A later entry with the same id replaces the earlier one. The id is used as an index without
    // a check, so callers must pass only 0 to 2.
    for (const auto& content : _setting.contents) {
        array[static_cast<size_t>(content.id)] = content.curve;
    }
    for (AnimationCurve& curve : array) {
        if (curve.keys.empty()) {
            curve = DefaultCurve();
        }
    }
}

float CurveMgr::Evaluate(int id, float t) const {
    if (id < 0 || id >= static_cast<int>(array.size())) {
        engine::log::Error("curve {} does not exist", id);
        return 0.0f;
    }
    return Evaluate(static_cast<Curve>(id), t);
}
