/*
 * Turns the clips of a battle timeline into behaviours that spawn monster waves and bosses, resize
 * the camera or send timeline events. Maker picks a settings reader by the clip's kind and builds
 * a behaviour from the result; settings that do not fit are logged and give a null behaviour. A
 * wave spawns while its clip is processed, whereas a boss fight is prepared when its clip ends and
 * spawned after a delay. Both place monsters by adding an offset from the shape functions to a
 * centre taken from the map. Maker captures the map by reference, so the map must outlive the
 * maker.
 */
#include "battle/rules/TimelineClips.h"

#include "battle/bridge/Attributes.h"
#include "battle/rules/GlobalService.h"
#include "battle/world/GameMgr.h"
#include "battle/world/GameProcedureDefine.h"
#include "battle/world/GameService.h"
#include "battle/world/GameStatus.h"
#include "battle/world/camera/CameraService.h"
#include "engine/core/Log.h"
#include "shell/GameEvents.h"
#include "shell/math/MathHelper.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxCount = 10000;
constexpr std::size_t kMaxNames = 64;

// Reads the optional members of a settings object, remembering the first that does not fit.
class Reader {
public:
    // The error text belongs to the caller and is shared with nested readers, so a failure inside
    // a nested object fails the whole result. The node is held by reference too and must outlive
    // the reader.
    Reader(const nlohmann::json& node, std::string& error) : node(node), error(error) {
        if (!node.is_object())
            Fail("settings", "an object");
    }
    bool Ok() const { return error.empty(); }
    // Reading goes on after a failure, so the value may be half filled; it is handed out only if
    // no error was recorded.
    template <typename T> engine::Result<T> Outcome(T value) const {
        if (!Ok())
            return engine::Fail(error);
        return value;
    }
    void Fail(std::string_view key, std::string_view wanted) {
        // Later failures are dropped, so the message names the first member that did not fit.
        if (error.empty())
            error = fmt::format("\"{}\" must be {}", key, wanted);
    }
    const nlohmann::json* Find(const char* key) const {
        if (!node.is_object())
            return nullptr;
        const auto it = node.find(key);
        // A null member counts as missing, and the caller's default then stays in place.
        return it == node.end() || it->is_null() ? nullptr : &*it;
    }
    void Number(const char* key, float& out) {
        if (const nlohmann::json* v = Find(key)) {
            // The limit is exclusive and applies to both signs: 999999 passes, 1000000 is refused.
            if (v->is_number() && std::isfinite(v->get<double>()) && std::abs(v->get<double>()) < 1e6)
                out = v->get<float>();
            else
                Fail(key, "a finite number");
        }
    }
    void Integer(const char* key, int& out, int min, int max) {
        if (const nlohmann::json* v = Find(key)) {
            // The value is compared as 64 bits before it is narrowed, so 4294967297 is refused
            // instead of wrapping round to 1. A number written as 3.0 is not an integer here and
            // is refused too.
            if (v->is_number_integer() && v->get<std::int64_t>() >= min && v->get<std::int64_t>() <= max)
                out = v->get<int>();
            else
                Fail(key, fmt::format("a whole number from {} to {}", min, max));
        }
    }
    void Bool(const char* key, bool& out) {
        if (const nlohmann::json* v = Find(key)) {
            if (v->is_boolean())
                out = v->get<bool>();
            else
                Fail(key, "true or false");
        }
    }
    void Text(const char* key, std::string& out) {
        if (const nlohmann::json* v = Find(key)) {
            if (v->is_string())
                out = v->get<std::string>();
            else
                Fail(key, "a text");
        }
    }
    void Vector(const char* key, glm::vec2& out) {
        if (const nlohmann::json* v = Find(key)) {
            if (v->is_array() && v->size() == 2 && (*v)[0].is_number() && (*v)[1].is_number())
                out = {(*v)[0].get<float>(), (*v)[1].get<float>()};
            else
                Fail(key, "a pair [x, y]");
        }
    }
    template <typename E> void Enum(const char* key, E& out, int last) {
        // Starts from the current value, so a missing or refused number leaves the enum unchanged.
        // The last value is included: 2 allows 0, 1 and 2.
        int value = static_cast<int>(out);
        Integer(key, value, 0, last);
        out = static_cast<E>(value);
    }
    void Ratios(const char* key, std::vector<AttrRatio>& out) {
        const nlohmann::json* v = Find(key);
        if (v == nullptr)
            return;
        if (!v->is_array() || v->size() > kMaxNames) {
            Fail(key, "a list of {\"attribute\", \"ratio\"}");
            return;
        }
        for (const nlohmann::json& entry : *v) {
            AttrRatio ratio;
            // The inner reader shares the error text. An entry that does not fit is still
            // appended, but Outcome then refuses the whole settings object.
            Reader inner(entry, error);
            inner.Integer("attribute", ratio.attribute, 0, 50);
            inner.Number("ratio", ratio.ratio);
            out.push_back(ratio);
        }
    }
    void Names(const char* key, std::optional<std::vector<std::string>>& out) {
        const nlohmann::json* v = Find(key);
        if (v == nullptr)
            return;
        if (!v->is_array() || v->size() > kMaxNames ||
            !std::all_of(v->begin(), v->end(), [](const nlohmann::json& n) { return n.is_string(); })) {
            Fail(key, "a list of group names");
            return;
        }
        // Creates the list even for an empty array, so an empty list stays distinct from a missing
        // one; StartGen adds extra bosses only when the list exists.
        out.emplace();
        for (const nlohmann::json& name : *v)
            out->push_back(name.get<std::string>());
    }

private:
    const nlohmann::json& node;
    std::string& error;
};

// Null while there is no game service, so callers test the result before using it.
template <typename S> S* Rules() {
    const GameService* service = GameMgr::Instance().Service();
    return service != nullptr ? service->GetService<S>() : nullptr;
}

// Monsters on the field that are not on their way out.
int MonsterAmount() {
    using namespace GameComponents;
    return GameMgr::Instance()
        .World()
        .GetFilter<Element::MonsterComponent>(engine::ecs::Exclude<Common::DirtyComponent>{})
        .Count();
}

void SendTimeLineEvent(TimeLineEvent e) {
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().OnTimeLineEvent, e);
}

// Degrees start on the positive y axis and turn towards positive x: 0 gives (0, radius) and 90
// gives (radius, 0).
glm::vec2 Around(float degrees, float radius) {
    const float a = degrees * MathHelper::Deg2Rad;
    return radius * glm::vec2(std::sin(a), std::cos(a));
}

} // namespace

namespace TimelineClips {

engine::Result<GenMonsterData> ReadWave(const nlohmann::json& settings) {
    GenMonsterData data;
    std::string error;
    Reader r(settings, error);
    r.Text("name", data.name);
    r.Enum("positionType", data.positionType, 2);
    r.Bool("checkAmount", data.checkAmount);
    r.Integer("amountLimit", data.amountLimit, 0, kMaxCount);
    r.Number("interval", data.interval);
    r.Number("loopInterval", data.loopInterval);
    r.Integer("count", data.count, 0, kMaxCount);
    r.Enum("shape", data.shape, 3);
    r.Number("radius", data.radius);
    r.Number("startAngle", data.startAngle);
    r.Number("endAngle", data.endAngle);
    r.Bool("clockwise", data.clockwise);
    r.Vector("startPoint", data.startPoint);
    r.Vector("endPoint", data.endPoint);
    r.Number("minAngle", data.minAngle);
    r.Number("maxAngle", data.maxAngle);
    r.Number("minRadius", data.minRadius);
    r.Number("maxRadius", data.maxRadius);
    r.Number("rectWidth", data.rectWidth);
    r.Number("rectHeight", data.rectHeight);
    r.Ratios("attrRatio", data.attrRatio);
    return r.Outcome(std::move(data));
}

engine::Result<GenBossData> ReadBoss(const nlohmann::json& settings) {
    GenBossData data;
    std::string error;
    Reader r(settings, error);
    // The nested object is optional; without it the boss names stay at their default.
    if (const nlohmann::json* boss = r.Find("boss")) {
        Reader b(*boss, error);
        b.Names("names", data.boss.names);
        b.Vector("pos", data.boss.pos);
        b.Number("space", data.boss.space);
        b.Ratios("attrRatio", data.boss.attrRatio);
    }
    r.Enum("positionType", data.positionType, 2);
    r.Bool("isFence", data.isFence);
    r.Text("fenceName", data.fenceName);
    r.Integer("fenceCount", data.fenceCount, 0, kMaxCount);
    r.Enum("fenceShape", data.fenceShape, 1);
    r.Number("fenceRadius", data.fenceRadius);
    r.Number("fenceWidth", data.fenceWidth);
    r.Number("fenceHeiight", data.fenceHeiight);
    return r.Outcome(std::move(data));
}

engine::Result<TimeLineEvent> ReadEvent(const nlohmann::json& settings) {
    TimeLineEvent event = TimeLineEvent::WARNING_ENEMY;
    std::string error;
    Reader r(settings, error);
    // Unlike the other settings, this one is required, so the starting value above cannot pass for
    // a real choice.
    if (r.Find("eventType") == nullptr)
        r.Fail("eventType", "an event number");
    r.Enum("eventType", event, static_cast<int>(TimeLineEvent::TA_REPORT));
    return r.Outcome(event);
}

engine::Result<float> ReadCamera(const nlohmann::json& settings) {
    float sizeSpeed = 0.0f;
    std::string error;
    Reader r(settings, error);
    r.Number("sizeSpeed", sizeSpeed);
    return r.Outcome(sizeSpeed);
}

// Walks the outline from the top left corner as t goes from 0 to 1, with a quarter of t for each
// side whatever its length. With w 8 and h 4, t 0 gives (-4, 2), 0.125 gives (0, 2), 0.25 gives
// (4, 2), 0.5 gives (4, -2) and 0.75 gives (-4, -2).
glm::vec2 RectOffset(float t, float w, float h) {
    if (t < 0.25f)
        return {-w / 2.0f + 4.0f * t * w, h / 2.0f};
    if (t < 0.5f)
        return {w / 2.0f, h / 2.0f - 4.0f * (t - 0.25f) * h};
    if (t < 0.75f)
        return {w / 2.0f - 4.0f * (t - 0.5f) * w, -h / 2.0f};
    return {-w / 2.0f, -h / 2.0f + 4.0f * (t - 0.75f) * h};
}

glm::vec2 WaveOffset(const GenMonsterData& data, int k) {
    // Dividing by the count keeps the share below 1 for k under the count, so a full circle does
    // not put its last monster on its first. Four monsters over 0 to 360 degrees stand at 0, 90,
    // 180 and 270; on a line the end point itself stays free.
    const float share = data.count > 0 ? static_cast<float>(k) / static_cast<float>(data.count) : 0.0f;
    switch (data.shape) {
    case Shape::Circle: {
        const float a = data.startAngle + (data.endAngle - data.startAngle) * share;
        return Around(data.clockwise ? a : -a, data.radius);
    }
    case Shape::RadomCircle: {
        // Distance and angle are drawn separately for each call, and k plays no part in this
        // shape.
        const float u1 = MathHelper::random.NextFloat();
        const float u2 = MathHelper::random.NextFloat();
        const float r = data.minRadius + (data.maxRadius - data.minRadius) * u1;
        return Around(data.minAngle + (data.maxAngle - data.minAngle) * u2, r);
    }
    case Shape::Line:
        return data.startPoint + (data.endPoint - data.startPoint) * share;
    case Shape::Rect:
        return RectOffset(share, data.rectWidth, data.rectHeight);
    }
    return glm::vec2(0.0f);
}

glm::vec2 FencePost(const GenBossData& data, int i) {
    if (data.fenceShape == FenceShape::Circle) {
        // Whole-number division drops the fraction: with 7 posts, post 1 stands at 51 degrees and
        // post 3 at 154.
        const int degrees = data.fenceCount > 0 ? (i * 360) / data.fenceCount : 0;
        return Around(static_cast<float>(degrees), data.fenceRadius);
    }
    const float t = data.fenceCount > 0 ? static_cast<float>(i) / static_cast<float>(data.fenceCount) : 0.0f;
    return RectOffset(t, data.fenceWidth, data.fenceHeiight);
}

engine::ClipMaker Maker(MapService& map) {
    return [&map](const engine::TimelineClip& clip) -> std::unique_ptr<engine::ClipBehaviour> {
        // This text is reported when no branch below matches; a branch that fails replaces it with
        // its own message.
        std::string error = "the kind is unknown";
        if (clip.kind == "GenMonster") {
            engine::Result<GenMonsterData> data = ReadWave(clip.settings);
            if (data)
                return std::make_unique<GenMonsterBehaviour>(map, std::move(data).Value());
            error = data.Message();
        } else if (clip.kind == "GenBoss") {
            engine::Result<GenBossData> data = ReadBoss(clip.settings);
            if (data)
                return std::make_unique<GenBossBehaviour>(map, std::move(data).Value());
            error = data.Message();
        } else if (clip.kind == "Camera") {
            const engine::Result<float> sizeSpeed = ReadCamera(clip.settings);
            if (sizeSpeed)
                return std::make_unique<CamerBehaviour>(*sizeSpeed);
            error = sizeSpeed.Message();
        } else if (clip.kind == "TimeLineEvent") {
            const engine::Result<TimeLineEvent> event = ReadEvent(clip.settings);
            if (event)
                return std::make_unique<TimeLineEventBehaviour>(*event);
            error = event.Message();
        }
        engine::log::Error("timeline clip {} at {}s: {}; it plays nothing", clip.kind, clip.start, error);
        return nullptr;
    };
}

} // namespace TimelineClips

void GenMonsterBehaviour::OnGraphStart() {
    // The name is looked up once per graph start. An unknown name gives 0, which ProcessFrame
    // takes as nothing to spawn.
    id = map.MonsterId(Data.name).value_or(0);
}

void GenMonsterBehaviour::ProcessFrame() {
    const float dt = GameStatus::DeltaTime();
    // Without the test for a zero step, a wave with no interval would go on spawning while the
    // clock stands still.
    if (id == 0 || dt == 0.0f)
        return;
    // Once the wave is complete, the time up to loopInterval is counted, and then the wave starts
    // again from its first place.
    if (count >= Data.count) {
        frameInterval += dt;
        if (frameInterval >= Data.loopInterval) {
            interval = 0.0f;
            frameInterval = 0.0f;
            count = 0;
        }
    }
    const glm::vec2 centre = map.GetCenterPosition(Data.positionType);
    interval += dt;
    positionPool.clear();
    int failed = 0;
    while (count < Data.count) {
        // With an interval of 0, the rest of the wave comes in one frame. With a positive one, the
        // reset below stops the loop after one monster: at 0.5 and steps of 0.2, a spawn falls on
        // the third step, when 0.6 has passed.
        if (Data.interval != 0.0f && interval <= Data.interval)
            break;
        if (Data.checkAmount && MonsterAmount() >= Data.amountLimit)
            break;
        interval = 0.0f;
        const glm::vec2 at = centre + TimelineClips::WaveOffset(Data, count);
        count += 1;
        if (map.OutOfBounds(at))
            failed += 1;
        else
            positionPool.push_back(at);
    }
    for (glm::vec2 at : positionPool)
        GameMgr::Instance().CreateMonsterFull(at, id, Data.attrRatio);
    // Places out of bounds do not count towards the wave: 5 tried with 2 outside leaves 3, and a
    // later frame goes on from there. Subtracting inside the loop could keep it running for ever
    // if no place were in bounds.
    count -= failed;
}

void GenBossBehaviour::OnClipActive() {
    isStart = true;
    SendTimeLineEvent(TimeLineEvent::WARNING_BOSS);
}

void GenBossBehaviour::OnClipInactive() {
    // The flag ties the ending to a start, so a clip that was not active sends nothing.
    if (isStart) {
        SendTimeLineEvent(TimeLineEvent::KILL_ALL);
        SendTimeLineEvent(TimeLineEvent::CHANGE_BOSS_PROCEDURE);
        // The bosses come after the delay, once the events above have gone out. The callback uses
        // this object, so the behaviour must still exist when it runs.
        GameMgr::Instance().DelayExecute([this] { StartGen(); }, 1.0f);
    }
    isStart = false;
}

void GenBossBehaviour::StartGen() {
    GameMgr& mgr = GameMgr::Instance();
    const glm::vec2 centre = map.GetCenterPosition(Data.positionType);
    if (Data.isFence) {
        // A circle passes its radius in both components, a rectangle half its width and half its
        // height.
        const glm::vec2 size = Data.fenceShape == FenceShape::Circle
                                   ? glm::vec2(Data.fenceRadius)
                                   : glm::vec2(Data.fenceWidth / 2.0f, Data.fenceHeiight / 2.0f);
        map.SetAirBounds(Data.fenceShape, size, centre);
        // A fence without posts names no post monster.
        if (const std::optional<int> post =
                Data.fenceCount > 0 ? map.MonsterId(Data.fenceName) : std::nullopt) {
            for (int i = 0; i < Data.fenceCount; ++i) {
                const glm::vec2 at = centre + TimelineClips::FencePost(Data, i);
                // A post out of bounds is left out and not tried elsewhere, so the ring can have
                // gaps.
                if (!map.OutOfBounds(at))
                    mgr.CreateMonster(at, *post, {});
            }
        }
    }
    std::vector<int> bosses;
    if (Data.boss.names) {
        std::vector<std::string> names = *Data.boss.names;
        const GlobalService* global = Rules<GlobalService>();
        const int extra = global != nullptr && global->attributes
                              ? static_cast<int>(global->attributes->GetValue(
                                    GameConfig::Enum::AttributeGlobal::EXT_BOSS_AMOUNT))
                              : 0;
        const std::vector<std::string> candidates = map.ExtraBossNames();
        // Draws are independent, so the same extra boss can come more than once. Without
        // candidates, nothing is added.
        for (int i = 0; !candidates.empty() && i < extra; ++i)
            names.push_back(MathHelper::RandArrayElement(std::span<const std::string>(candidates)));
        for (const std::string& name : names) {
            // A name the map does not know is skipped, so the row is spaced by the bosses found
            // and not by the names listed.
            if (const std::optional<int> boss = map.MonsterId(name))
                bosses.push_back(*boss);
        }
    }
    if (bosses.empty()) {
        // Nothing to fight: the boss fight ends at once instead of holding the battle for ever.
        map.RemoveAirBounds();
        engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().ChangeProcedure,
                                          GameProcedure::GameProcedureDefine::Normal);
        return;
    }
    // The spacing is kept between 2.5 and 5, and the row is centred on the configured position:
    // three bosses at spacing 3 stand at -3, 0 and 3 from it, two at -1.5 and 1.5.
    const float s = std::clamp(Data.boss.space, 2.5f, 5.0f);
    const float m = static_cast<float>(bosses.size());
    for (std::size_t i = 0; i < bosses.size(); ++i) {
        const glm::vec2 at =
            centre +
            glm::vec2(Data.boss.pos.x + s * static_cast<float>(i) - s * (m / 2.0f - 0.5f), Data.boss.pos.y);
        mgr.CreateMonsterFull(at, bosses[i], Data.boss.attrRatio);
    }
}

void CamerBehaviour::ProcessFrame() {
    if (CameraService* camera = Rules<CameraService>())
        camera->SetSize(camera->Size() + GameStatus::DeltaTime() * sizeSpeed);
}

void TimeLineEventBehaviour::OnClipActive() {
    SendTimeLineEvent(eventType);
}
