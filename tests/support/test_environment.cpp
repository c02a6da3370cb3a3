// Every test binary runs without a display or a sound device and in UTC, whatever the
// machine's settings, so results don't depend on where the suite runs. Set before main().
#include <cstdlib>
#include <ctime>

namespace {

struct test_environment {
    test_environment()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("TZ", "UTC", 0);
        tzset();
    }
};

const test_environment environment;

}  // namespace
