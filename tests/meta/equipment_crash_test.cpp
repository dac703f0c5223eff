/*
 * Runs the game in a child process, kills it while it grants and merges pistols, restarts it once
 * and checks the saved equipment. The progress of the burst is read from the store on disk. The
 * checks work by counting: the number of white pistols the bag stands for must fit the uid counter
 * and the merge statistic.
 */
#include "meta/EquipmentData.h"
#include "meta/Records.h"

#include "engine/storage/SettingsStore.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace GameModule;

// The game killed in the middle of a burst of grants and merges keeps every piece whole: each is
// granted once or not at all, and none is worn twice.
class EquipmentCrash : public GameRunTest {
protected:
    EquipmentCrash() : GameRunTest("quvarde-crash") {}

    static constexpr int kPistol = 3001001;

    pid_t StartBurst() const {
        const pid_t pid = fork();
        if (pid == 0) {
            const std::string dir = folder.string();
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
            execl(binary.c_str(), binary.c_str(), "--headless", "--equipment-burst", "--frames", "1000000",
                  "--data-dir", dir.c_str(), static_cast<char*>(nullptr));
            // Reached only if execl failed; _exit leaves without running the cleanup the child
            // inherited from the test process.
            _exit(127);
        }
        return pid;
    }
    // The saved equipment, or null while there is none.
    RecordJson Saved(std::string_view key) const {
        engine::SettingsStore store(folder / engine::SettingsStore::FileName);
        if (!store.Load())
            return nullptr;
        // With exceptions off, text that does not parse gives a discarded value, which is no
        // object, so the polling loop just tries again.
        return RecordJson::parse(store.GetString(key, "null"), nullptr, false);
    }
};

TEST_F(EquipmentCrash, KilledMidBurstEveryPieceIsWholeAfterARestart) {
    const pid_t game = StartBurst();
    ASSERT_GT(game, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool bursting = false;
    while (!bursting && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const RecordJson equipment = Saved("ModuleData_EquipmentModule");
        bursting = equipment.is_object() && equipment.value("UIDIndex", 0) >= 300;
    }
    // SIGKILL cannot be caught, so the game gets no chance to save on the way out. Killing and
    // reaping come before the assertion, so the child is gone even when the burst was too slow.
    kill(game, SIGKILL);
    int status = 0;
    waitpid(game, &status, 0);
    ASSERT_TRUE(bursting) << "the burst never reached 300 grants";

    const std::string restart = "'" + binary.string() + "' --headless --frames 60 --data-dir '" +
                                folder.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(restart.c_str()), 0);
    EquipmentData data;
    BadFields bad;
    ASSERT_TRUE(FromJson(Saved("ModuleData_EquipmentModule"), data, bad));
    EXPECT_TRUE(bad.empty());
    EXPECT_TRUE(Saved(BackupKey("ModuleData_EquipmentModule")).is_null());

    // Each counter value issues one uid; pistols merge three into one of the next quality.
    std::set<int> issued;
    // Two counters can hash to the same uid; the set then holds it once, and the shortfall is the
    // number of counter values that may have been used up without a grant.
    for (int counter = 1; counter <= data.UIDIndex; ++counter)
        issued.insert(GetStableHashCode(std::to_string(counter) + "&&" + std::to_string(kPistol)));
    double whites = 0;
    for (const EquipmentStructInfo& item : data.EquipmentInfoDic) {
        EXPECT_EQ(item.ID, kPistol);
        EXPECT_TRUE(issued.contains(item.UID)) << item.UID;
        // A piece stands for 3 to the power of its quality in whites: 1 for White, 3 for Green, 9
        // for Blue.
        whites += std::pow(3.0, static_cast<int>(item.Quality));
    }
    const int retried = data.UIDIndex - static_cast<int>(issued.size());
    EXPECT_LE(whites, data.UIDIndex);
    EXPECT_GE(whites, data.UIDIndex - retried);

    DataFieldData fields;
    ASSERT_TRUE(FromJson(Saved("ModuleData_DataFieldModule"), fields, bad));
    EXPECT_TRUE(bad.empty());
    double merges = -1.0;
    for (const auto& [name, value] : fields.FieldDic)
        if (name == DataFieldName::EquipmentSynthetic)
            merges = value;
    // A merge turns three pieces into one, so the bag shrinks by two each time: 9 whites made into
    // one Blue took (9 - 1) / 2 = 4 merges. The bag and the statistic must therefore be saved in
    // step.
    EXPECT_EQ(merges, (whites - static_cast<double>(data.EquipmentInfoDic.size())) / 2.0);

    std::set<int> worn;
    for (const auto& [slot, uid] : data.WearEquipmentDic) {
        EXPECT_TRUE(data.EquipmentInfoDic.Contains(uid));
        EXPECT_TRUE(worn.insert(uid).second) << uid;
    }
}

} // namespace
