// Fuzz target: the preference store's file reader on any file. Whatever it keeps of a damaged
// file must be a store it can write and read back unchanged: reading the file it writes gives
// the same entries again, so one damaged start-up never turns into a second loss later.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "engine/services/prefs_store.h"
#include "engine/services/services.h"

namespace {

class null_log : public engine::log_sink {
public:
    void write_line(std::string_view) override {}
};

// A folder of this process's own, on a memory file system when there is one.
const std::string& get_folder()
{
    static const std::string folder = [] {
        std::string pattern = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/quill_fuzz_prefs.XXXXXX");
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return folder;
}

void write_file(const std::string& path, std::string_view text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static null_log log;
    const std::string path = get_folder() + "/" + engine::file_prefs::file_name;
    write_file(path, std::string_view(reinterpret_cast<const char*>(data), size));

    engine::file_prefs store(get_folder(), log);
    store.load();
    const std::string kept = store.get_file_text();

    write_file(path, kept);
    engine::file_prefs again(get_folder(), log);
    again.load();
    if (again.get_file_text() != kept) {
        std::fprintf(stderr, "prefs_reader: the store reads back differently from what it wrote\n");
        std::abort();
    }
    return 0;
}
