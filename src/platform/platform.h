/*
 * Platform layer: what the program needs of the operating system, in the
 * terms of the DOS files it works on. Every file name of the program goes
 * through here, so DOS paths ("C:\TAPCIS\FORUMS\CIS.QSN") reach Linux files.
 *
 * Files:
 *   dos_time.cpp    DOS date and time words <-> local calendar time
 *   paths.cpp       "\" to "/", drive letters, letter case of file names
 *   text_file.cpp   DOS text lines (CR LF, Ctrl-Z), line writes
 *   replace.cpp     replacing a file by a fully written temporary
 *   dir_search.cpp  directory search by extension with DOS dates
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// A calendar time packed as the DOS file system does: date word bits 15-9
// year - 1980, 8-5 month, 4-0 day; time word bits 15-11 hour, 10-5 minute,
// 4-0 seconds / 2.
struct DosDateTime {
    uint16_t date = 0;
    uint16_t time = 0;
};

DosDateTime dos_datetime_from_time(std::time_t t); // local time
std::time_t time_from_dos_datetime(DosDateTime d); // local time, -1 when invalid

// Maps a DOS path to a host path: "\" becomes "/", and a drive prefix "X:"
// is replaced by the directory named in the environment variable
// VEXLAN_DRIVE_X (any letter case of X). On failure returns false and puts a
// message naming the path into *error.
bool host_path(std::string_view dos_path, std::string& out, std::string* error = nullptr);

// The host path of an existing file whose last component matches `dos_path`
// in any letter case; when there is none, the path a new file of that name
// should get (letter case following the files beside it). Empty when the
// path cannot be mapped.
std::string resolve_path(std::string_view dos_path);

// fopen through resolve_path. Modes as fopen's; binary and text are the same.
std::FILE* dos_fopen(std::string_view dos_path, const char* mode);
int dos_remove(std::string_view dos_path);   // 0 on success
bool dos_exists(std::string_view dos_path);

// Reads one DOS text line like fgets: at most size - 1 characters, up to and
// including a line feed; a carriage return right before the line feed is
// dropped; a Ctrl-Z byte ends the file. Returns buf, or nullptr at the end.
char* read_line(char* buf, int size, std::FILE* f);

// Writes text followed by CR LF. Returns false on a write error.
bool write_line(std::FILE* f, std::string_view text);

// Makes `temp` (fully written and closed by the caller) take the place of
// `target`: the temporary is flushed to disk and renamed over the target, so
// there is never a moment when neither exists. Returns 0 on success; on
// failure the target is untouched and the temporary removed.
int replace_file(std::string_view temp_dos_path, std::string_view target_dos_path);

// Flushes stdio and the file's data to disk. False on any error.
bool flush_to_disk(std::FILE* f);

struct FoundFile {
    std::string name; // as on disk
    DosDateTime written;
};

// Normal files of `dos_dir` whose extension equals `ext` in any letter case,
// in the order the directory lists them.
std::vector<FoundFile> find_files(std::string_view dos_dir, std::string_view ext);

// Last-written time and length of an open file.
DosDateTime file_dos_datetime(std::FILE* f);
long long file_length(std::FILE* f);
