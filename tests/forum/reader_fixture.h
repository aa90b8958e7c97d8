// Shared by the forum reader tests: a scratch directory, file writing, and a
// recorder of what the logic reports through the report port.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "forum/report.h"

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

// Installs itself as the report port for its lifetime and records what the
// logic reports; the innermost one in force records.
struct ServiceRecorder {
    static inline ServiceRecorder* active = nullptr;
    ReportPort saved;
    ServiceRecorder* outer = nullptr;
    std::vector<Problem> problems;
    std::vector<std::string> lines;
    std::vector<int> progress;
    std::vector<int32_t> questions; // the counts drop_unknown_requests was asked about
    int altered_warnings = 0;
    bool drop = false; // the answer to the question: keep, as the default button gives

    ServiceRecorder() {
        saved = report_port();
        outer = active;
        active = this;
        ReportPort& s = report_port();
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
        s.drop_unknown_requests = [](int32_t count) {
            active->questions.push_back(count);
            return active->drop;
        };
        s.altered_message_file = [] { ++active->altered_warnings; };
    }
    ServiceRecorder(const ServiceRecorder&) = delete;
    ServiceRecorder& operator=(const ServiceRecorder&) = delete;
    ~ServiceRecorder() {
        report_port() = saved;
        active = outer;
    }
    // Forgets what was recorded and answers "keep" again.
    void clear() {
        problems.clear();
        lines.clear();
        progress.clear();
        questions.clear();
        altered_warnings = 0;
        drop = false;
    }
};
