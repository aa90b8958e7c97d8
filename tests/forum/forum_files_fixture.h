// A forum in a scratch directory, with the problem reports and questions of
// the history and mark files recorded instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <string>
#include <vector>

#include "forum/history_stage.h"
#include "forum/mark_stage.h"
#include "platform/temp_dir.h"
#include "reader_fixture.h"

// The recorder of the running test.
inline ServiceRecorder& recorded() {
    return *ServiceRecorder::active;
}

inline DosDateTime dos_time(int year, int month, int day, int hour, int minute, int second) {
    return {static_cast<uint16_t>((year - 1980) * 512 + month * 32 + day),
            static_cast<uint16_t>(hour * 2048 + minute * 32 + second / 2)};
}

inline DosDateTime seconds_later(DosDateTime d, long seconds) {
    return dos_datetime_from_time(time_from_dos_datetime(d) + seconds);
}

inline std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

class ForumFiles : public ::testing::Test {
  public:
    TempDir dir;
    Forum forum;
    Settings settings;
    ServiceRecorder services;

    void SetUp() override {
        platform_fail_writes_after(-1);
        forum.name = "CIS";
        settings.history_dir = dir.path.string() + "/";
        settings.forum_dir = settings.history_dir;
    }
    void TearDown() override {
        platform_fail_writes_after(-1);
    }

    void add(const char* title, int section, int32_t number, int32_t messages = 1) {
        if (!forum.sections[section]) define_section(forum, section, "Section");
        add_thread(forum, title, section, number, messages);
    }

    // The history stage run to its end, as read_forum runs it.
    int read_history(DosDateTime list_time) {
        auto stage = history_stage_begin(forum, settings, list_time);
        int r = STAGE_MORE;
        for (int i = 0; i < 100000 && r == STAGE_MORE; ++i)
            r = history_stage_step(*stage, forum, settings);
        history_stage_end(stage);
        return r;
    }
    int read_marks() {
        auto stage = mark_stage_begin(forum, settings);
        int r = STAGE_MORE;
        for (int i = 0; i < 100000 && r == STAGE_MORE; ++i)
            r = mark_stage_step(*stage, forum, settings);
        mark_stage_end(stage);
        return r;
    }
    // The file of that name in any letter case, as the program finds it.
    std::string read(const std::string& name) const { return dir.read(on_disk(name)); }
    void write(const std::string& name, const std::string& bytes) const {
        dir.write(on_disk(name), bytes);
    }
    std::string on_disk(const std::string& name) const {
        for (auto& e : std::filesystem::directory_iterator(dir.path))
            if (strcasecmp(e.path().filename().c_str(), name.c_str()) == 0)
                return e.path().filename().string();
        return name;
    }
    // Files of the scratch directory, sorted, in upper case.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(dir.path))
            names.push_back(upper(e.path().filename().string()));
        std::sort(names.begin(), names.end());
        return names;
    }
};
