// Shared by the forum reader tests: a scratch directory, file writing, and a
// recorder of the driver services the readers call.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "forum/reader_services.h"

struct ScratchDir {
    std::filesystem::path path;
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexlan-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~ScratchDir() { std::filesystem::remove_all(path); }
    std::string dir() const { return path.string() + "/"; }
    std::string file(const std::string& name) const { return (path / name).string(); }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path / name, std::ios::binary) << bytes;
    }
};

struct Problem {
    int number;
    std::vector<std::string> lines;
};

// Installs itself as the readers' services for its lifetime.
struct ServiceRecorder {
    static inline ServiceRecorder* active = nullptr;
    ReaderServices saved;
    ServiceRecorder* outer = nullptr;
    std::vector<Problem> problems;
    std::vector<std::string> lines;
    std::vector<int> progress;
    std::vector<std::string> help; // "push 17", "key -59", "pop"

    ServiceRecorder() {
        saved = reader_services();
        outer = active;
        active = this;
        ReaderServices& s = reader_services();
        s.problem = [](int n, const char* a, const char* b, const char* c, const char* d,
                       const char* e) {
            Problem p{n, {}};
            for (const char* l : {a, b, c, d, e})
                if (l) p.lines.push_back(l);
            active->problems.push_back(p);
            return 0;
        };
        s.line = [](const std::string& t) { active->lines.push_back(t); };
        s.progress = [](int p) { active->progress.push_back(p); };
        s.push = [](int c) { active->help.push_back("push " + std::to_string(c)); };
        s.pop = [] { active->help.push_back("pop"); };
        s.hotkey = [](int k) {
            active->help.push_back("key " + std::to_string(k));
            return 1;
        };
    }
    ~ServiceRecorder() {
        reader_services() = saved;
        active = outer;
    }
};
