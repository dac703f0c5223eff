#pragma once

#include "engine/core/Result.h"
#include "engine/core/Singleton.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <string>
#include <vector>

enum class Curve : int { TEXT_SCALE = 0, DAMAGE_COLOR_LERP = 1, DAMAGE_EXTRUSION = 2 };

// A keyframed curve: cubic Hermite segments between keys, held flat before the first key and after
// the last.
struct AnimationCurve {
    struct Key {
        float time = 0.0f;
        float value = 0.0f;
        float inTangent = 0.0f;
        float outTangent = 0.0f;
    };
    std::vector<Key> keys; // by time

    float Evaluate(float t) const;
    // Keys of {"keys": [{"time", "value", "inTangent", "outTangent"}]}.
    static engine::Result<AnimationCurve> FromJson(const nlohmann::json& json);
};

// The "Setting/CurveSetting" asset: {"contents": [{"id", "curve"}]}.
struct CurveSetting {
    struct CurveContent {
        Curve id;
        AnimationCurve curve;
    };
    std::vector<CurveContent> contents;
};

// The battle's easing curves by id.
class CurveMgr : public engine::Singleton<CurveMgr> {
public:
    // (Re)loads the setting; an id without a usable curve gets the ease-in-out from 0 to 1.
    void Active() override;
    float Evaluate(Curve id, float t) const { return array[static_cast<size_t>(id)].Evaluate(t); }
    float Evaluate(int id, float t) const;
    const CurveSetting& Setting() const { return _setting; }
    // Builds the curves from a setting as loaded.
    void Apply(CurveSetting setting);

private:
    CurveSetting _setting;
    std::array<AnimationCurve, 3> array;
};
