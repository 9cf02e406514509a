/*
 * Sets triggers and values on an Animator in an engine's current scene and runs frames to see
 * which of them become clips. A trigger waits until it is consumed, by a caller or by the frame
 * itself, and consuming it names the clip.
 */
#include <gtest/gtest.h>

#include "platform/anim/Animator.hpp"
#include "platform/core/Engine.hpp"

using platform::Animator;

TEST(Animator, TriggersStayPendingUntilConsumedOrResetAndTheBoolSetterResetsThem) {
    platform::Engine e;
    auto& a = e.scenes.Current().CreateObject("Hero").Add<Animator>();
    // With this off a frame leaves pending triggers alone; the second test keeps the default,
    // where a frame takes them.
    a.autoConsume = false;
    a.SetTrigger("Kicking");
    for (int i = 0; i < 30; ++i) e.Frame(1.0f / 60);
    EXPECT_TRUE(a.TriggerPending("Kicking"));  // nobody took it: still pending
    EXPECT_TRUE(a.ConsumeTrigger("Kicking"));
    EXPECT_FALSE(a.ConsumeTrigger("Kicking"));  // taken once
    EXPECT_EQ(a.clip, "Kicking");

    a.SetTrigger("PunchReaction");
    a.SetBool("PunchReaction", false);  // the game's way of resetting a reaction trigger
    EXPECT_FALSE(a.TriggerPending("PunchReaction"));
    a.SetTrigger("KickReaction");
    a.ResetTrigger("KickReaction");
    EXPECT_FALSE(a.TriggerPending("KickReaction"));

    a.SetBool("Walking", true);
    a.SetFloat("Speed", 2.0f);
    EXPECT_TRUE(a.GetBool("Walking"));
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 2.0f);
    // Reading a name that was never set gives false or zero.
    EXPECT_FALSE(a.GetBool("Unknown"));
    EXPECT_FLOAT_EQ(a.GetFloat("Unknown"), 0.0f);
}

TEST(Animator, TheControllerStartsOneClipPerFrameFromPendingTriggers) {
    platform::Engine e;
    auto& a = e.scenes.Current().CreateObject("Enemy").Add<Animator>();
    a.SetTrigger("Attacking");
    e.Frame(1.0f / 60);
    EXPECT_EQ(a.clip, "Attacking");
    EXPECT_FALSE(a.TriggerPending("Attacking"));
    e.SetTimeScale(0);
    // Taken after the time scale is set to 0, so the next frame must add nothing.
    float t = a.clipTime;
    e.Frame(1.0f / 60);
    EXPECT_FLOAT_EQ(a.clipTime, t);  // clips stand still with the game
}
