/*
 * Checks curve evaluation and the loading of curves into CurveMgr, from values given in code, from
 * a written asset and from the shipped one. The manager is a single shared instance whose curves
 * outlast a test, so each test that uses it loads its own set first.
 */
#include "battle/world/anim/CurveMgr.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

AnimationCurve Keys(std::initializer_list<AnimationCurve::Key> keys) {
    return AnimationCurve{keys};
}

TEST(Curves, MissingIdsGetTheEaseInOut) {
    CurveMgr& curves = CurveMgr::Instance();
    curves.Apply({{{Curve::DAMAGE_EXTRUSION, Keys({{0, 0, 0, 0}, {0.5f, 0.2f, 0, 0}, {1, 0, 0, 0}})}}});
    EXPECT_FLOAT_EQ(curves.Evaluate(Curve::TEXT_SCALE, 0.5f), 0.5f);
    // The fallback is the smooth step 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625. Times
    // outside 0 to 1 hold the end values.
    EXPECT_FLOAT_EQ(curves.Evaluate(Curve::TEXT_SCALE, 0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(curves.Evaluate(Curve::TEXT_SCALE, -1.0f), 0.0f);
    EXPECT_FLOAT_EQ(curves.Evaluate(Curve::TEXT_SCALE, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(curves.Evaluate(Curve::DAMAGE_EXTRUSION, 0.5f), 0.2f);
    EXPECT_FLOAT_EQ(curves.Evaluate(Curve::DAMAGE_EXTRUSION, 1.0f), 0.0f);
}

TEST(Curves, TangentsShapeTheSegment) {
    // The last two numbers of a key are its tangents; slope 1 at both ends turns the segment into
    // a straight line.
    const AnimationCurve line = Keys({{0, 0, 1, 1}, {1, 1, 1, 1}});
    EXPECT_FLOAT_EQ(line.Evaluate(0.3f), 0.3f);
    const AnimationCurve flat = Keys({{0, 2, 0, 0}});
    EXPECT_FLOAT_EQ(flat.Evaluate(0.7f), 2.0f);
}

TEST(Curves, TheAssetLaterEntryWinsAndBadEntriesAreSkipped) {
    const TempFolder root("quvarde-curves");
    std::filesystem::create_directories(root / "Setting");
    // Four entries are dropped with an error each: id 9, keys that are no list, an id given as
    // text and a key time given as text. The two entries for id 1 both stay in contents, and the
    // later one answers with 7.
    std::ofstream(root / "Setting/CurveSetting.json") << R"({"contents": [
            {"id": 1, "curve": {"keys": [{"time": 0, "value": 5}]}},
            {"id": 1, "curve": {"keys": [{"time": 0, "value": 7}]}},
            {"id": 9, "curve": {"keys": [{"time": 0, "value": 1}]}},
            {"id": 0, "curve": {"keys": "none"}},
            {"id": "2", "curve": {"keys": [{"time": 0, "value": 1}]}},
            {"id": 2, "curve": {"keys": [{"time": "0", "value": 1}]}}]})";
    engine::Assets::Instance().SetRoot(root);
    engine::log::Capture capture;
    CurveMgr::Instance().Active();
    // The curves are already in memory, so the shared root can go back before the checks.
    engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
    EXPECT_FLOAT_EQ(CurveMgr::Instance().Evaluate(Curve::DAMAGE_COLOR_LERP, 0.5f), 7.0f);
    EXPECT_FLOAT_EQ(CurveMgr::Instance().Evaluate(Curve::TEXT_SCALE, 0.5f), 0.5f);
    EXPECT_EQ(CurveMgr::Instance().Setting().contents.size(), 2u);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "skipped"), 4);
}

TEST(Curves, TheShippedCurvesLoad) {
    engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
    engine::log::Capture capture;
    CurveMgr::Instance().Active();
    EXPECT_EQ(CurveMgr::Instance().Setting().contents.size(), 3u);
    EXPECT_FLOAT_EQ(CurveMgr::Instance().Evaluate(Curve::DAMAGE_EXTRUSION, 1.0f), 0.0f);
    // The fallback would give 0.15625 here, so a value above 1 shows that the asset's own curve is
    // in use.
    EXPECT_GT(CurveMgr::Instance().Evaluate(Curve::TEXT_SCALE, 0.25f), 1.0f);
}

} // namespace
