// Test helper: a fresh directory under the system's temp directory, removed with everything in it
// when the helper goes out of scope.
//
//   TempDir dir;
//   dir.write("prefabs/unit.json", R"({"objects": [...]})");
//   EngineConfig config; config.assetDir = dir.path();
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>
#include <cstdint>
#include <string>

namespace test_support {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "isle-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary directory");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // Path of `relative` inside the directory.
    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

    // Writes a file (parent folders created) and returns its full path.
    std::string write(const std::string& relative, const std::string& text) const {
        const std::filesystem::path p = std::filesystem::path(path_) / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }

    static std::string read(const std::string& fullPath) {
        std::ifstream in(fullPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string path_;
};

// Whole files as bytes, for tests of binary formats.
inline std::vector<uint8_t> readBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::string& file, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void writeText(const std::string& file, const std::string& text) {
    writeBytes(file, std::vector<uint8_t>(text.begin(), text.end()));
}

inline bool exists(const std::string& file) { return std::filesystem::exists(file); }

}  // namespace test_support

using test_support::TempDir;
