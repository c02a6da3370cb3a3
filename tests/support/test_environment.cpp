// Every test binary runs without a display or a sound device and in UTC, whatever the
// machine's settings, so results don't depend on where the suite runs. Set before main().
// Every test begins from the game's defaults, whichever tests ran before it in the same
// process: a test may set the game's state before it builds its context, so the reset comes
// at the test's start rather than with the context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "app/boot.h"

namespace {

// Puts the game's whole state back before each test.
class fresh_state_listener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { quill::reset_game_state(); }
};

struct test_environment {
    test_environment()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("TZ", "UTC", 0);
        tzset();
        ::testing::UnitTest::GetInstance()->listeners().Append(new fresh_state_listener);
    }
};

const test_environment environment;

}  // namespace
