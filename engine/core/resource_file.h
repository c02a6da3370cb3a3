// The one way the engine opens a file of the game's resources or the system's fonts: every
// picture, sound, font, template and text goes through the bounded whole-file reader (file_text.h),
// which opens without blocking, refuses what is not a plain file and anything over the cap
// of its kind, and fails on a read error part-way. The decoders then read the bytes from
// memory, so no file can make one wait on a pipe or read past the file's end. Each kind's
// cap is a few times the largest such file the game ships or finds on a system.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/file_text.h"

namespace engine {

// What a resource file holds, for its size cap.
enum class resource_kind {
    text,             // a stage text or other text resource
    object_template,  // an object template (.prefab)
    picture,          // a PNG image
    sound,            // an Ogg Vorbis or WAV clip (music included)
    font,             // a TrueType or OpenType font
};

// The largest file of the kind that is read.
std::size_t get_resource_limit(resource_kind kind);

// The whole file at path, or why not (see read_whole_file).
file_read read_resource_file(const std::string& path, resource_kind kind, file_io& io = get_system_file_io());

// The first head_bytes of the file at path, opened and checked as read_resource_file does.
file_read read_resource_head(const std::string& path, resource_kind kind, std::size_t head_bytes,
                             file_io& io = get_system_file_io());

// The resource files by their path below the resources ("image/ball.png"), however the
// platform keeps them: a folder on a desktop, a package where the assets ship packed. The
// loaders of pictures, sounds and templates read through one, so a platform brings its own.
class resource_reader {
public:
    virtual ~resource_reader() = default;
    // The whole file at path, within the kind's cap, or why not.
    virtual file_read read_file(std::string_view path, resource_kind kind) const = 0;
    // The first head_bytes of the file at path, checked as read_file checks it.
    virtual file_read read_head(std::string_view path, resource_kind kind, std::size_t head_bytes) const = 0;
    // Where the file at path lies, as messages name it.
    virtual std::string get_location(std::string_view path) const = 0;
};

// The resource files below a folder: "image/ball.png" is ROOT/image/ball.png.
class folder_reader : public resource_reader {
public:
    // root: the folder; files are read through io.
    explicit folder_reader(std::string root, file_io& io = get_system_file_io()) : root_(std::move(root)), io_(io) {}
    file_read read_file(std::string_view path, resource_kind kind) const override;
    file_read read_head(std::string_view path, resource_kind kind, std::size_t head_bytes) const override;
    std::string get_location(std::string_view path) const override;
    // The folder itself.
    const std::string& get_root() const { return root_; }

private:
    std::string root_;
    file_io& io_;
};

// A resource path below folder: folder/name, or name itself when folder is empty.
std::string get_resource_path(std::string_view folder, std::string_view name);

// The one folder of resource files a loader reads: among files handed in, or a folder of its
// own given by its path (for a caller that still names a folder rather than the resources).
class resource_source {
public:
    // folder among files, which outlive the source.
    resource_source(const resource_reader& files, std::string folder) : files_(&files), folder_(std::move(folder)) {}
    // The folder at folder_path; implicit, so a caller naming a folder still reads the same.
    resource_source(std::string folder_path)
        : own_(std::make_unique<folder_reader>(std::move(folder_path))), files_(own_.get())
    {
    }
    // The files read.
    const resource_reader& get_files() const { return *files_; }
    // The resource path of the file called name in the folder.
    std::string get_path(std::string_view name) const { return get_resource_path(folder_, name); }

private:
    std::unique_ptr<folder_reader> own_;  // the folder given by path, or none
    const resource_reader* files_;        // own_, or the files handed in
    std::string folder_;                  // the folder among files_
};

}  // namespace engine
