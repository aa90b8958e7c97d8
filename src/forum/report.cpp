/*
 * The report port's silent defaults: no problem window, no status line,
 * and requests that nobody was asked about are kept.
 */
#include "forum/report.h"

ReportPort silent_report_port() {
    return {
        [](int, const char*, const char*, const char*, const char*, const char*) { return 0; },
        [](const std::string&) {},
        [](int) {},
        [](int32_t) { return false; },
        [] {},
    };
}

ReportPort& report_port() {
    static ReportPort port = silent_report_port();
    return port;
}
