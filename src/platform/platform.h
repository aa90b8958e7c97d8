/*
 * Platform layer: what the program needs of the operating system, in the
 * terms of the DOS files it works on. Every file name of the program goes
 * through here, so DOS paths ("C:\TAPCIS\FORUMS\CIS.QSN") reach Linux files.
 *
 * Drive letters: a DOS path that begins with a drive ("C:\TAPCIS\FORUMS\")
 * is mapped through the environment variable VEXLAN_DRIVE_<letter>, which
 * names the Linux directory that stands for the root of that drive, for
 * example VEXLAN_DRIVE_C=/home/me/dos makes "C:\TAPCIS\" the directory
 * /home/me/dos/TAPCIS/. The letter may be written in either case, in the
 * path and in the variable's name (VEXLAN_DRIVE_C or VEXLAN_DRIVE_c). A path
 * whose drive has no (or an empty) variable cannot be mapped: host_path
 * fails with a message naming the path and the variable to set, and every
 * file operation on it fails.
 *
 * Letter case: DOS names are case-blind, Linux names are not. An existing
 * file or directory is found whatever its letter case on disk (an exact
 * match wins; among names that differ only in case the first in byte order
 * is taken). A new file takes the case of its neighbours: upper-cased when
 * every other file of its directory has an upper-case name, else as given.
 *
 * Files:
 *   dos_time.cpp    DOS date and time words <-> local calendar time; an
 *                   open file's time stamp and length
 *   paths.cpp       "\" to "/", drive letters, letter case of file names
 *   open_file.cpp   the open under dos_fopen: work files made afresh
 *   text_file.cpp   DOS text lines (CR LF, Ctrl-Z), line and text writes,
 *                   the write-failure test hook
 *   replace.cpp     replacing a file by a fully written temporary
 *   file_calls.cpp  the system calls on files, each of which the fault
 *                   hook can make fail; the streams dos_fopen gives;
 *                   reads at a position for several threads at once
 *   run_files.cpp   this run's work files (removed on a fatal signal) and
 *                   its locks on the forum and history directories
 *   dir_search.cpp  directory search by extension with DOS dates
 *
 * Layering: the bottom of the logic; includes nothing else of src/.
 */
#pragma once

#include <sys/types.h>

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

// Local time. Times before 1980-01-01 give that day at 00:00:00, times after
// the end of 2107 give 2107-12-31 23:59:58 (the range of the date word).
DosDateTime dos_datetime_from_time(std::time_t t);
// Local time; -1 when a field is out of range (month 0, day 31 of April...).
std::time_t time_from_dos_datetime(DosDateTime d);

// Maps a DOS path to a host path: "\" becomes "/", and a drive prefix "X:"
// is replaced by the directory named in the environment variable
// VEXLAN_DRIVE_X (any letter case of X). On failure returns false and puts a
// message naming the path into *error.
bool host_path(std::string_view dos_path, std::string& out, std::string* error = nullptr);
// The message of the last path that could not be mapped by resolve_path and
// the operations built on it (dos_fopen, dos_remove, dos_exists, replace_file,
// find_files); empty when the last one mapped.
std::string last_path_error();

// The host path of an existing file whose last component matches `dos_path`
// in any letter case; when there is none, the path a new file of that name
// should get (letter case following the files beside it). Empty when the
// path cannot be mapped.
std::string resolve_path(std::string_view dos_path);

// fopen through resolve_path. Modes as fopen's; binary and text are the same.
// nullptr with errno ENOENT when the path cannot be mapped. Only regular
// files open (a directory, FIFO or device gives nullptr, without waiting).
// The writing modes open the program's own work files: "w" removes what
// stands at the name and creates a fresh file exclusively ("wx": fails if
// anything is there); "a" appends to a file of this user with no other
// name, else makes a fresh one; "r+" opens only such a file. No writing
// mode follows a symbolic link, and the name is noted as a work file
// before the file is made. nullptr (errno set) when what stands at the
// name cannot be removed.
std::FILE* dos_fopen(std::string_view dos_path, const char* mode);
// The descriptor under dos_fopen's stream, by those rules; `created` tells
// whether this call made the file.
int open_for_stream(const std::string& host_path, const char* mode, bool& created);
int dos_remove(std::string_view dos_path); // 0 on success
bool dos_exists(std::string_view dos_path);

// Reads one DOS text line like fgets: at most size - 1 characters, up to and
// including a line feed; a carriage return right before the line feed is
// dropped; a Ctrl-Z byte ends the file (every later read gives nullptr too).
// A line longer than the buffer arrives in pieces; a carriage return not
// followed by a line feed is kept; any other byte, NUL included, is stored
// as it is. Returns buf, or nullptr at the end.
char* read_line(char* buf, int size, std::FILE* f);
// read_line for files whose lines are counted (the parameter file): one
// whole line each call, the characters beyond size - 1 read and dropped,
// so that an over-long line still counts as one.
char* read_whole_line(char* buf, int size, std::FILE* f);
// The line buffer of the DOS text files: lines are read 149 characters at a
// time, so longer lines come in pieces.
constexpr int LINE_SIZE = 150;

// Writes text followed by CR LF. Returns false on a write error.
bool write_line(std::FILE* f, std::string_view text);
// Writes text as it is (no line end). Returns false on a write error.
bool write_text(std::FILE* f, std::string_view text);

// Test hook for the writers' failure paths (where read-only directories do
// not fail, as for root): once `bytes` bytes in total have gone through
// write_line and write_text, every further write through them fails with
// ENOSPC, as on a full disk (the bytes that still fit are written). Negative
// turns it off; each call restarts the count. The environment variable
// VEXLAN_TEST_FAIL_WRITES_AFTER=<bytes>, read once at the first write or
// hook call, sets it for a whole run of the program.
void platform_fail_writes_after(long bytes);
// True when a write through write_line or write_text has failed since the
// hook was last set.
bool platform_write_failed();

// Fault injection for the tests: every call the program makes on files is
// counted by kind, and a plan makes the N-th call of one kind fail once, or
// every call of that kind from the N-th on, with `error` (EIO, ENOSPC,
// EACCES, ENOMEM; EINTR makes a read or write move only part of its bytes,
// which must change nothing). The environment variable VEXLAN_TEST_FAULT,
// read at the first file call, sets a plan for a whole run: "read:3:EIO"
// fails the third read, "write:2+:ENOSPC" every write from the second on;
// a fourth field counts and fails only the calls on files whose name ends
// so ("read:1+:EIO:.VXH"), and the errno KILL ends the program by SIGKILL
// just before the call, as a crash would.
// VEXLAN_TEST_FAULT_COUNTS=<file> writes the counts of the run to that file
// at exit, one "kind count" line each and a last line "injected <faults>".
enum class FileCall { open, read, write, fsync, close, rename, unlink, dir_fsync, alloc };
constexpr int FILE_CALL_KINDS = 9;
struct FaultPlan {
    FileCall call = FileCall::open;
    int64_t nth = 0; // 0: no fault
    bool from_on = false;
    int error = 0;
    std::string only; // the calls on files whose name ends so; empty: all
};
constexpr int FAULT_KILL = -9;
bool parse_fault_plan(std::string_view text, FaultPlan& out);
// Sets the plan (FaultPlan{} for none) and restarts the counts.
void platform_inject_fault(const FaultPlan& plan);
int64_t platform_call_count(FileCall call);
int64_t platform_faults_injected();
// Counts one call of the kind on the file: the errno it is to fail with, or 0.
int platform_fault(FileCall call, std::string_view path);

// The system calls through the hook: -1 with errno set when a fault is
// injected, else the call's own result.
int file_call_open(const char* path, int flags, mode_t mode = 0);
int file_call_fsync(int fd, std::string_view path);
int file_call_rename(const char* from, const char* to);
int file_call_unlink(const char* path);
int file_call_dir_fsync(int fd, std::string_view path);
// False (errno ENOMEM) when an allocation of the file code is to fail.
bool file_call_alloc(std::string_view path);
// pread through the hook as a read: the bytes read (all of them but at the
// end of the file, an interrupted transfer taken up again), or -1.
ssize_t file_call_pread(int fd, void* buf, size_t size, off_t at, std::string_view path);
// Asks the system to start writing the range's pages (size 0: to the end
// of the file) to disk without waiting, so that a later fsync has less
// left to wait for. Only a hint: its failure changes nothing.
void start_writeback(int fd, off_t at, off_t size);
// A stream over `fd` that reads and writes through the hook; the fd is
// closed with it. nullptr (fd still open) when it cannot be made.
std::FILE* platform_stream(int fd, const char* stdio_mode, std::string_view path);
// The descriptor under a stream, for fstat and fsync, and its file's name.
int stream_fd(std::FILE* f);
std::string stream_path(std::FILE* f);

// Makes `temp` (fully written and closed by the caller) take the place of
// `target`: the temporary is flushed to disk and renamed over the target, so
// there is never a moment when neither exists, then the directory is flushed
// so the rename itself survives a crash. The temporary must stand beside the
// target (same directory). An existing target's permission bits carry over.
// Returns 0 on success; on failure (-1, errno set) the target is untouched
// and the temporary removed.
int replace_file(std::string_view temp_dos_path, std::string_view target_dos_path);

// This run's work files: every file whose name ends in "$" that dos_fopen
// opens for writing is noted, and forgotten when replace_file renames it or
// dos_remove removes it. remove_run_files_in_signal unlinks what is noted,
// and the lock file; it only calls unlink, so a signal handler may call it.
// note_work_file gives true when the name was not noted already.
bool note_work_file(const std::string& host_path);
void work_file_gone(const std::string& host_path);
void remove_run_files_in_signal();
int work_files_noted();

// The locks that keep a second run off the same directories: an advisory
// lock (flock) on RUN_LOCK_NAME in each, created if need be, held until
// release_run_lock or the end of the process, and the files removed then.
// A symbolic link or other entry that is not a regular file at the lock's
// name is replaced; a directory there cannot be, and is refused. A
// directory already locked (under any of its names) is not locked twice.
// `lock_name` gets the lock file's host path.
constexpr const char* RUN_LOCK_NAME = "VEXLAN.LCK";
constexpr int RUN_LOCKED = 0;
constexpr int RUN_LOCK_HELD = 1;        // another run holds it
constexpr int RUN_LOCK_UNAVAILABLE = 2; // no lock to be had here (no locks on this file system)
constexpr int RUN_LOCK_NOT_A_FILE = 3;  // a directory stands at the lock's name
int take_run_lock(std::string_view dos_dir, std::string& lock_name);
// Locks every one of the directories, in a fixed order; when one is held
// or refused, gives its code, its lock's name and its index in `refused`,
// and lets go of those this call took.
int take_run_locks(const std::vector<std::string>& dos_dirs, std::string& lock_name,
                   size_t& refused);
// Lets go of every lock, the last taken first.
void release_run_lock();

// Flushes stdio and the file's data to disk. False on any error.
bool flush_to_disk(std::FILE* f);
// Closes a stream that was written: false when any write to it failed,
// even one whose own result went unread (fclose alone tells only of its
// last flush), or when the flush or the close fails. nullptr gives false.
bool close_stream_checked(std::FILE* f);

struct FoundFile {
    std::string name; // as on disk
    DosDateTime written;
};

// Normal files of `dos_dir` (no directories, no hidden dot files) whose
// extension (after the last ".") equals `ext` ("qsn" or ".qsn") in any
// letter case, in the order the directory lists them, each with its
// last-written time.
std::vector<FoundFile> find_files(std::string_view dos_dir, std::string_view ext);

// Last-written time and length of an open file.
DosDateTime file_dos_datetime(std::FILE* f);
long long file_length(std::FILE* f);

// A hint that the memory at p is read soon (nothing where the compiler
// offers no such hint): for loops that jump through large arrays.
inline void prefetch(const void* p) {
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}
