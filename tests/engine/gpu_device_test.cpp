// Whether a machine may have a GPU, told from its device folder: the window skips trying GL
// where there is none, so a device folder that is read wrongly either loads a CPU GL driver
// for nothing or keeps a real GPU from being used.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/scratch_folder.h"
#include "engine/sdl/sdl_video.h"

namespace {

struct device_case {
    const char* what;
    std::vector<const char*> files;  // made in the device folder
    bool has_gpu;
};

TEST(gpu_device, a_card_render_node_or_nvidia_device_means_there_may_be_a_gpu)
{
    const device_case cases[] = {
        {"no dri folder (a container, a VM without a GPU)", {"null", "zero"}, false},
        {"an empty dri folder", {"dri/"}, false},
        {"only dri's link folders", {"dri/by-path/", "dri/by-id/"}, false},
        {"a render node", {"dri/renderD128"}, true},
        {"a card without a render node", {"dri/card0"}, true},
        {"NVIDIA's own driver", {"nvidia0", "nvidiactl"}, true},
    };
    for (const device_case& c : cases) {
        engine_testing::scratch_folder dev;
        for (const char* f : c.files) {
            const std::string path = dev.get_file(f);
            if (path.back() == '/') std::filesystem::create_directories(path);
            else engine_testing::write_text(path, "");
        }
        EXPECT_EQ(engine::is_gpu_device_present(dev.get_path()), c.has_gpu) << c.what;
    }
}

}  // namespace
