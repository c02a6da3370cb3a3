// Resource files held in memory, as a platform that packs its assets hands them over, for
// tests that show a loader reads only through the resources it is given.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/resource_file.h"

namespace engine_testing {

// The files by resource path; every path asked for is noted.
class packed_reader : public engine::resource_reader {
public:
    std::map<std::string, std::string, std::less<>> files;  // resource path to bytes
    mutable std::vector<std::string> asked;                 // paths asked for, in order

    engine::file_read read_file(std::string_view path, engine::resource_kind) const override
    {
        asked.emplace_back(path);
        engine::file_read r;
        if (const auto it = files.find(path); it != files.end()) r.text = it->second;
        else r.is_missing = true;
        return r;
    }
    engine::file_read read_head(std::string_view path, engine::resource_kind kind, std::size_t head_bytes) const override
    {
        engine::file_read r = read_file(path, kind);
        if (r.text) r.text->resize(std::min(r.text->size(), head_bytes));
        return r;
    }
    std::string get_location(std::string_view path) const override { return "packed:" + std::string(path); }
};

}  // namespace engine_testing
