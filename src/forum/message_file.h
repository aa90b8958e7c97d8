/*
 * The message file as the message scan reads it (message_file.cpp): in
 * large blocks, a file of a gigabyte holding over a million messages, where
 * a read, a search and a line would each cost a call through a small
 * window. Searches and lines give what the windowed BufferedReader gives at
 * the same positions; every read goes through the platform's fault hook.
 */
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "forum/forum.h"

struct MessageFile {
    std::FILE* handle = nullptr;
    std::vector<char> bytes; // the block, and a zero after it
    int64_t start = 0;       // file positions of the bytes held
    int64_t end = 0;
    int64_t position = 0; // where the next search or line starts
    // The first marker at or after `marker_from` among the bytes held,
    // `end` when there is none; looked for once per block and marker.
    int64_t marker = 0;
    int64_t marker_from = -1; // -1: not looked for in this block
    bool at_end = false;      // the bytes held reach the end of the file
    int error = 0;            // a read failed (errno): no more is read
    MessageFile() = default;
    MessageFile(const MessageFile&) = delete;
    MessageFile& operator=(const MessageFile&) = delete;
    ~MessageFile();
};

// The size of a block: a megabyte, which the allocator maps on its own, so
// that it is given back whole when the scan ends (a large forum's thread
// list is still in memory then). The tests make it small.
size_t& message_block_size();

// Opens the file as BufferedReader does: false, with errno, when the
// allocation hook refuses, the block cannot be had, or the file will not
// open.
bool open_message_file(MessageFile& f, const std::string& dos_name);
void close_message_file(MessageFile& f);

// The session-end marker byte.
constexpr char SESSION_MARKER = '\xFF';

enum Mark { MARK_NONE, MARK_MARKER, MARK_HEADER };
// The next marker or message header ("#: ") at or after the position, which
// moves to it; MARK_NONE (the position at the end of the file) when there
// is neither. A failed read sets `error`.
Mark next_mark(MessageFile& f);

// One line as BufferedReader reads it into a LINE_SIZE buffer: line feed
// included, carriage returns and Ctrl-Z bytes left out; false when the file
// ends first or the line does not fit. The position moves past the bytes
// looked at.
bool read_message_line(MessageFile& f, char* buffer);
