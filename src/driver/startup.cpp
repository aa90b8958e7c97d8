/*
 * The program entry: memory test, environment, command line, screen,
 * location checks, the parameter file and the global file, then the forum
 * list and the walk over it.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "driver/driver.h"
#include "screen/kit.h"

namespace {

// The DOS program refused to start without this much free memory; the test
// is kept so that a starved system gets the manual's problem number.
bool memory_test() {
    void* block = std::malloc(32000);
    if (!block) {
        std::printf("Problem Encountered, Insufficient Memory\n");
        std::printf("Look up Error #4 in the\n");
        std::printf("Manual's Appendix titled 'Problem Solving'\n");
        return false;
    }
    std::free(block);
    return true;
}

void read_environment(Settings& settings) {
    if (const char* tappath = std::getenv("TAPPATH"))
        set_directory_value(tappath, settings.tapcis_dir, true);
    if (const char* vxhpath = std::getenv("VXHPATH"))
        set_directory_value(vxhpath, settings.history_dir, true);
    if (const char* vxlglob = std::getenv("VXLGLOB")) settings.global_file = vxlglob;
}

void install_help_keys() {
    for (int key : {VK_F1, VK_F3, VK_ALT_F1, VK_ALT_F3})
        hotkey_set(key, help_hotkey);
}

// A global file named by the user must open: a misspelt name would
// otherwise make the run's settings vanish silently.
bool global_file_usable(const Settings& settings) {
    if (settings.global_file.empty()) return true;
    std::FILE* file = dos_fopen(settings.global_file, "r");
    if (!file) {
        const std::string why = last_path_error();
        problem_report(6, "VXLGLOB file:", settings.global_file.c_str(), "can't be opened.",
                       why.empty() ? nullptr : why.c_str());
        return false;
    }
    std::fclose(file);
    return true;
}

// The proposal list writes nothing, not even the test file: the directory that
// would take it must exist and be writable.
bool history_dir_writable(const std::string& test_name) {
    const std::string host = resolve_path(test_name);
    const std::string dir = host.substr(0, host.find_last_of('/') + 1);
    struct stat st;
    return !host.empty() && ::stat(dir.empty() ? "." : dir.c_str(), &st) == 0 &&
           S_ISDIR(st.st_mode) && ::access(dir.empty() ? "." : dir.c_str(), W_OK) == 0;
}

// A test file shows that the history directory takes new files. An
// existing file of the test name is never overwritten or removed.
bool history_dir_usable(const Settings& settings, bool listing) {
    if (settings.history_dir.empty()) return true;
    const std::string test_name = settings.history_dir + "xyzxyzyy.zzx";
    if (listing && history_dir_writable(test_name)) return true;
    std::FILE* file = listing ? nullptr : dos_fopen(test_name, "wx");
    if (file) {
        std::fclose(file);
        dos_remove(test_name);
        return true;
    }
    if (!listing && errno == EEXIST && last_path_error().empty()) return true;
    const std::string why = last_path_error();
    problem_report(5, "VXHPATH directory:", settings.history_dir.c_str(), "appears to be invalid.",
                   why.empty() ? nullptr : why.c_str());
    return false;
}

// Two runs on the same forum or history directory would each rewrite the
// files from what it read and lose the other's marks: a second run stops
// here, before it reads or writes any of them.
bool lock_run_dirs(const Settings& settings) {
    const std::vector<std::string> dirs = {settings.forum_dir, settings.history_dir};
    std::string lock_name;
    size_t refused = 0;
    const int code = take_run_locks(dirs, lock_name, refused);
    if (code != RUN_LOCK_HELD && code != RUN_LOCK_NOT_A_FILE) return true;
    screen_end();
    if (code == RUN_LOCK_HELD)
        std::fprintf(stderr,
                     "Vexlan: another Vexlan run is using %s (it holds the lock %s).\n"
                     "Vexlan: this run stops without reading or writing anything; "
                     "run it again once the other has ended.\n",
                     dirs[refused].c_str(), lock_name.c_str());
    else
        std::fprintf(stderr,
                     "Vexlan: %s is a directory, so no lock can keep another run off %s.\n"
                     "Vexlan: this run stops without reading or writing anything; "
                     "remove it, then run Vexlan again.\n",
                     lock_name.c_str(), dirs[refused].c_str());
    return false;
}

// A global file that is there but could not be read is not rewritten at
// the end, and the run goes on without its settings and keywords: the user
// learns it before marking anything, so the run can be left at once.
void tell_unread_global_file(const Settings& settings) {
    if (!settings.keep_global_file) return;
    const std::string why = std::string("can't be read (") +
                            std::strerror(settings.global_file_error ? settings.global_file_error
                                                                     : EIO) +
                            ").";
    problem_report(6, "Global file:", settings.global_file.c_str(), why.c_str(),
                   "This run goes on without its settings and keywords",
                   "and leaves it as it was; Alt-C ends the run now.");
}

void show_welcome() {
    status_open("");
    status_line("Welcome to Vexlan:");
    status_line(" ");
    status_line("Getting forums with QSN files");
}

} // namespace

void set_params_defaults(Settings& settings) {
    if (settings.tapcis_dir.empty()) settings.tapcis_dir = ".\\";
    if (settings.params_ext.empty()) settings.params_ext = "CIS";
}

// The history and the global file follow the forum directory unless the
// user placed them.
void set_location_defaults(Settings& settings) {
    if (settings.history_dir.empty()) settings.history_dir = settings.forum_dir;
    if (settings.global_file.empty()) settings.global_file = settings.history_dir + "VEXLAN.VXH";
}

int handle_linux_options(int argc, char** argv, int& exit_code) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Vexlan %s\n", VEXLAN_VERSION_TEXT);
            exit_code = 0;
            return 1;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(usage_text(), stdout);
            exit_code = 0;
            return 1;
        }
    }
    return 0;
}

int vexlan_main(int argc, char** argv) {
    int exit_code = 0;
    if (handle_linux_options(argc, argv, exit_code)) return exit_code;
    ListFormat list_format = ListFormat::none;
    std::vector<char*> words;
    if (!take_list_words(argc, argv, list_format, words)) return -1;
    if (!memory_test()) return 0;

    static Settings settings;
    set_color_defaults(settings);
    store_current_colors(settings);
    read_environment(settings);
    std::FILE* messages = list_format == ListFormat::none ? stdout : stderr;
    if (!parse_command_line(static_cast<int>(words.size()), words.data(), settings, messages))
        return -1;

    const bool screen = list_format == ListFormat::none;
    if (screen) {
        if (!screen_start(settings)) return 1;
        install_help_keys();
        install_report_port();
    } else {
        begin_proposal_list();
    }
    ForumTable& table = the_forum_table();
    table = ForumTable{};
    if (!global_file_usable(settings) || !history_dir_usable(settings, !screen)) {
        if (screen) screen_end();
        return 0;
    }

    set_params_defaults(settings);
    const std::string params_name = params_file_name(settings);
    std::FILE* params_file = dos_fopen(params_name, "r");
    if (!params_file) {
        const std::string why = last_path_error();
        problem_report(1, "Unable to locate PARAMS file", "Looking for:", params_name.c_str(),
                       why.empty() ? nullptr : why.c_str());
        if (screen) screen_end();
        return -1;
    }
    read_forum_dir(params_file, settings);
    if (std::ferror(params_file)) {
        // A forum directory from part of its line would send the run to
        // another directory; it ends here as without the file.
        const char* why = std::strerror(errno ? errno : EIO);
        problem_report(1, "Unable to read PARAMS file", "Looking for:", params_name.c_str(), why);
        std::fclose(params_file);
        screen_end();
        return -1;
    }
    set_location_defaults(settings);
    // The proposal list takes no lock: it writes nothing, not even the lock file,
    // and a run beside it replaces whole files, so it reads old or new ones.
    if (screen && !lock_run_dirs(settings)) {
        std::fclose(params_file);
        return -1;
    }

    read_global_file(table, settings);
    if (!screen) return run_proposal_list(table, settings, params_file, list_format);
    screen_build(settings);
    show_welcome();

    int count = build_forum_list(table, settings, params_file);
    if (count > 0) {
        tell_unread_global_file(settings);
        if (!run_forum_loop(table, settings)) {
            // Alt-C: neither the global file nor the summary.
            screen_end();
            return 0;
        }
    }
    return end_of_run(table, settings, count);
}
