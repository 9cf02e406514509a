/*
 * Writes to static members of the menu, player, level and control classes, then checks that
 * StateReport::Collect shows those numbers. ResetAll is called next and a second report must show
 * the starting values.
 */
#include <gtest/gtest.h>

#include "flow/GameVocabulary.hpp"
#include "flow/LevelMasterHandler.hpp"
#include "flow/MenuHandler.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/ProcessValues.hpp"
#include "platform/core/StateReport.hpp"
#include "player/PlayerControls.hpp"
#include "player/PlayerReaction.hpp"

namespace {

TEST(ProcessValues, ResetPutsEveryProcessWideValueBackAndTheStateReportShowsThem) {
    platform::Engine engine;
    game::MenuHandler::levelIndex = 7;
    game::MenuHandler::characterIndex = 3;
    game::MenuHandler::volumeValue = 0.4f;
    game::PlayerReaction::playerHealth = -15.0f;
    game::LevelMasterHandler::targetEnemies = -2;
    game::PlayerControls::slowMotion = true;
    nlohmann::json s = platform::StateReport::Collect();
    EXPECT_EQ(s["levelIndex"], 7);
    EXPECT_EQ(s["characterIndex"], 3);
    // 0.4f has no exact binary form, so the reported number is brought back to float before
    // comparing; the other values set above are exact.
    EXPECT_FLOAT_EQ(s["volumeValue"].get<float>(), 0.4f);
    EXPECT_EQ(s["playerHealth"], -15.0);
    EXPECT_EQ(s["targetEnemies"], -2);
    EXPECT_EQ(s["slowMotion"], true);

    platform::ProcessValues::ResetAll();
    // The report is a snapshot held by value, so it has to be collected again to show the reset.
    s = platform::StateReport::Collect();
    EXPECT_EQ(s["levelIndex"], 0);
    EXPECT_EQ(s["characterIndex"], 0);
    EXPECT_EQ(s["volumeValue"], 1.0) << "a process plays at full volume until a kept one is read";
    EXPECT_EQ(s["musicValue"], 0.5);
    EXPECT_EQ(s["playerHealth"], 100.0);
    EXPECT_EQ(s["targetEnemies"], 0);
    EXPECT_EQ(s["slowMotion"], false);
}

}  // namespace
