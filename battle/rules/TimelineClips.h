#pragma once

#include "battle/rules/MapService.h"
#include "battle/world/Behaviours.h"
#include "engine/core/Result.h"
#include "engine/timeline/TimelineDirector.h"
#include "shell/TimeLineEvent.h"

#include <nlohmann/json_fwd.hpp>

#include <glm/vec2.hpp>

#include <string>
#include <vector>

// The shapes a wave spawns in.
enum class Shape : int { Circle = 0, RadomCircle = 1, Line = 2, Rect = 3 };

struct GenMonsterData {
    std::string name;
    PositionType positionType = PositionType::HERO_X_Y;
    bool checkAmount = false;
    int amountLimit = 0;
    float interval = 0.0f;
    float loopInterval = 0.0f;
    int count = 0;
    Shape shape = Shape::Circle;
    float radius = 0.0f;
    float startAngle = 0.0f;
    float endAngle = 0.0f;
    bool clockwise = false;
    glm::vec2 startPoint{0.0f};
    glm::vec2 endPoint{0.0f};
    float minAngle = 0.0f;
    float maxAngle = 0.0f;
    float minRadius = 0.0f;
    float maxRadius = 0.0f;
    float rectWidth = 0.0f;
    float rectHeight = 0.0f;
    std::vector<AttrRatio> attrRatio;
};

struct BossData {
    // Absent: the clip spawns no boss, only its fence.
    std::optional<std::vector<std::string>> names;
    glm::vec2 pos{0.0f};
    float space = 0.0f;
    std::vector<AttrRatio> attrRatio;
};

struct GenBossData {
    BossData boss;
    PositionType positionType = PositionType::HERO_X_Y;
    bool isFence = false;
    std::string fenceName;
    int fenceCount = 0;
    FenceShape fenceShape = FenceShape::Circle;
    float fenceRadius = 0.0f;
    float fenceWidth = 0.0f;
    float fenceHeiight = 0.0f;
};

// The clip kinds of the map timelines, by the "kind" of their clips: "GenMonster", "GenBoss", "Camera"
// and "TimeLineEvent".
namespace TimelineClips {

// Each fails, naming the key, for settings of the wrong shape.
engine::Result<GenMonsterData> ReadWave(const nlohmann::json& settings);
engine::Result<GenBossData> ReadBoss(const nlohmann::json& settings);
engine::Result<TimeLineEvent> ReadEvent(const nlohmann::json& settings);
// The camera's size speed.
engine::Result<float> ReadCamera(const nlohmann::json& settings);

// The offset of spawn k of n on a rectangle's edge: top left to right, right downward, bottom right to
// left, left upward.
glm::vec2 RectOffset(float t, float width, float height);
// The offset of spawn k of n of a wave; RadomCircle draws two numbers of the battle generator.
glm::vec2 WaveOffset(const GenMonsterData& data, int k);
// Fence post i of n around the centre.
glm::vec2 FencePost(const GenBossData& data, int i);

// Makes the behaviour of a clip of the map's timeline; a kind or settings it cannot read is logged
// and plays nothing.
engine::ClipMaker Maker(MapService& map);

} // namespace TimelineClips

class GenMonsterBehaviour final : public engine::ClipBehaviour {
public:
    GenMonsterBehaviour(MapService& map, GenMonsterData data) : map(map), Data(std::move(data)) {}
    void OnGraphStart() override;
    void ProcessFrame() override;

    int Id() const { return id; }

private:
    MapService& map;
    GenMonsterData Data;
    int id = 0;
    int count = 0;
    float interval = 0.0f;
    float frameInterval = 0.0f;
    std::vector<glm::vec2> positionPool;
};

class GenBossBehaviour final : public engine::ClipBehaviour {
public:
    GenBossBehaviour(MapService& map, GenBossData data) : map(map), Data(std::move(data)) {}
    void OnClipActive() override;
    void OnClipInactive() override;
    // The fence and the bosses, a second after the clip's end.
    void StartGen();

private:
    MapService& map;
    GenBossData Data;
    bool isStart = false;
};

class CamerBehaviour final : public engine::ClipBehaviour {
public:
    explicit CamerBehaviour(float sizeSpeed) : sizeSpeed(sizeSpeed) {}
    void ProcessFrame() override;

private:
    float sizeSpeed = 0.0f;
};

class TimeLineEventBehaviour final : public engine::ClipBehaviour {
public:
    explicit TimeLineEventBehaviour(TimeLineEvent eventType) : eventType(eventType) {}
    void OnClipActive() override;

private:
    TimeLineEvent eventType;
};
