/*
 * Checks that an engine can be made, run for one frame and destroyed.
 */
#include <gtest/gtest.h>
#include "platform/core/Engine.hpp"
TEST(Smoke, EngineStarts) { platform::Engine e; e.Frame(1.0f / 60); SUCCEED(); }
