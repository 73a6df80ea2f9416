// Copy, move and destruction of the host's plug-in base class.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bakkesmod/plugin/bakkesmodplugin.h"

using BakkesMod::Plugin::BakkesModPlugin;

namespace {

// Host objects whose release is logged, so a test can see when and in which
// order a plug-in lets go of them.
class PluginBase : public ::testing::Test {
protected:
    // The custom deleter runs when the last owner lets go, and logs the release before deleting
    // the object. It captures this fixture, so no handle may outlive it; plug-ins local to a test
    // body are gone by then.
    std::shared_ptr<CVarManagerWrapper> makeCvarManager() {
        return {new CVarManagerWrapper(0), [this](CVarManagerWrapper* object) {
                    released.push_back("cvar manager");
                    delete object;
                }};
    }
    std::shared_ptr<GameWrapper> makeGameWrapper() {
        return {new GameWrapper(0), [this](GameWrapper* object) {
                    released.push_back("game wrapper");
                    delete object;
                }};
    }
    // Each call makes a fresh pair of host objects. The returned plug-in is their only owner, so
    // the counts in the tests start at 1.
    BakkesModPlugin filled() {
        BakkesModPlugin plugin;
        plugin.hostCvarManager = makeCvarManager();
        plugin.hostGameWrapper = makeGameWrapper();
        return plugin;
    }

    // Names in order of release. Tests compare the whole list, so a missing, extra or reordered
    // release fails.
    std::vector<std::string> released;
};

TEST_F(PluginBase, StartsWithBothHandlesEmptyAndDestroysWithoutThem) {
    {
        BakkesModPlugin plugin;
        EXPECT_EQ(plugin.hostCvarManager, nullptr);
        EXPECT_EQ(plugin.hostGameWrapper, nullptr);
    }
    EXPECT_TRUE(released.empty());
}

TEST_F(PluginBase, DestructionReleasesTheGameWrapperThenTheCvarManager) {
    { BakkesModPlugin plugin = filled(); }
    // Members are destroyed in reverse order of declaration, hence the opposite order to the one
    // the assignment tests expect.
    EXPECT_EQ(released, (std::vector<std::string>{"game wrapper", "cvar manager"}));
}

// A plug-in object on the heap. Final, so that deleting it through its own
// type is sound although the base class has no virtual destructor.
struct HeapPlugin final : BakkesModPlugin {
    // Taking the base by value and moving it on leaves no second owner behind.
    explicit HeapPlugin(BakkesModPlugin base) : BakkesModPlugin(std::move(base)) {}
};

TEST_F(PluginBase, CopyConstructionSharesBothHandlesAndKeepsThemAliveForTheOther) {
    auto original = std::make_unique<HeapPlugin>(filled());
    // Copies only the base part of the heap object, which now shares both handles with it.
    BakkesModPlugin copy(*original);

    EXPECT_EQ(copy.hostCvarManager, original->hostCvarManager);
    EXPECT_EQ(copy.hostGameWrapper, original->hostGameWrapper);
    EXPECT_EQ(copy.hostCvarManager.use_count(), 2);
    EXPECT_EQ(copy.hostGameWrapper.use_count(), 2);

    // Deleting the original drops each count from 2 to 1, so no deleter may run yet.
    original.reset();
    EXPECT_TRUE(released.empty());
    EXPECT_EQ(copy.hostGameWrapper.use_count(), 1);
}

TEST_F(PluginBase, CopyAssignmentSharesTheSourceAndDropsWhatTheTargetHeld) {
    BakkesModPlugin source = filled();
    // A second, separate pair: the log gives only the kind of object, so the handle comparisons
    // below show whose pair survived.
    BakkesModPlugin target = filled();

    target = source;

    EXPECT_EQ(released, (std::vector<std::string>{"cvar manager", "game wrapper"}))
        << "the target's own handles go, field by field in order";
    EXPECT_EQ(target.hostCvarManager, source.hostCvarManager);
    EXPECT_EQ(target.hostGameWrapper, source.hostGameWrapper);
    EXPECT_EQ(source.hostGameWrapper.use_count(), 2);
}

TEST_F(PluginBase, MoveConstructionTakesBothHandlesAndLeavesTheSourceEmpty) {
    BakkesModPlugin source = filled();
    // A raw pointer remembers the object without adding to its use count, and must be read before
    // the move empties the source.
    GameWrapper* game = source.hostGameWrapper.get();

    BakkesModPlugin moved(std::move(source));

    EXPECT_EQ(moved.hostGameWrapper.get(), game);
    // A count of 1 proves a transfer; a move that fell back to copying would give 2.
    EXPECT_EQ(moved.hostGameWrapper.use_count(), 1);
    EXPECT_EQ(moved.hostCvarManager.use_count(), 1);
    EXPECT_EQ(source.hostCvarManager, nullptr);  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(source.hostGameWrapper, nullptr);  // NOLINT(bugprone-use-after-move)
}

TEST_F(PluginBase, MoveAssignmentTakesBothHandlesAndDropsWhatTheTargetHeld) {
    BakkesModPlugin source = filled();
    BakkesModPlugin target = filled();
    CVarManagerWrapper* manager = source.hostCvarManager.get();

    // The target's old pair must be released during the assignment itself. Swapping the handles
    // instead would leave the log empty and the source still holding objects.
    target = std::move(source);

    EXPECT_EQ(released, (std::vector<std::string>{"cvar manager", "game wrapper"}));
    EXPECT_EQ(target.hostCvarManager.get(), manager);
    EXPECT_EQ(target.hostCvarManager.use_count(), 1);
    EXPECT_EQ(source.hostCvarManager, nullptr);  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(source.hostGameWrapper, nullptr);  // NOLINT(bugprone-use-after-move)
}

TEST_F(PluginBase, BaseOperationsDoNothing) {
    BakkesModPlugin plugin = filled();
    plugin.onLoad();
    plugin.onUnload();
    EXPECT_TRUE(released.empty());
    // Unloading leaves the handles in place; they go only with the plug-in object.
    EXPECT_EQ(plugin.hostGameWrapper.use_count(), 1);
}

}  // namespace
