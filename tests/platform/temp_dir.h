// A scratch directory for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h>

// Creates a uniquely named directory when constructed and deletes the whole tree when destroyed,
// while its members join names to that path and read or write files there byte for byte.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string templ = (std::filesystem::temp_directory_path() / "vexlan-XXXXXX").string();
        // mkdtemp fills in the X's in place, so it needs a writable string.
        path = ::mkdtemp(templ.data());
    }
    ~TempDir() {
        // With an error_code, a failed removal cannot throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};
