// Writing a player's file (settings, progress) so that it is never seen half written: the whole
// new text goes to a temporary file in the same folder, is flushed to the disk and renamed over the
// old file in one step, and the folder is flushed so the rename lasts. A crash, a full disk or a
// failed write at any point leaves the old file exactly as it was and no temporary file behind.
// Plain functions, no state.
#pragma once

#include <string>
#include <string_view>

struct FileWriteOptions {
    // A new file's permissions (the umask applies); a file that is replaced keeps its own.
    unsigned newFileMode = 0666;
    // Folders missing on the way to the file are made with these permissions (the umask applies).
    unsigned folderMode = 0777;
};

// Makes the file at `path` hold exactly `bytes`:
// - the folders leading to it are made when missing;
// - a symbolic link stays a link: the file it leads to is replaced (made, when the link dangles);
// - only a plain file is ever replaced: when `path` (or what its link leads to) is a folder, a
//   pipe, a device or anything else, nothing is written;
// - the new file keeps the old one's permissions.
// On failure returns false, the old file is as it was, and *why says what went wrong in a few
// words, naming the file or folder concerned where that is not `path` itself (the caller puts the
// name of its own file before it): "cannot make the folder DIR (reason)", "FILE is not a plain
// file", "cannot create TEMP (reason)", or the system's reason a write, flush or rename failed.
bool WriteFileReplacing(const std::string& path, std::string_view bytes, std::string* why,
                        const FileWriteOptions& options = {});

// Moves whatever is at `path` (a file, a folder, a link, a pipe: it is renamed, never opened) to a
// new name beside it, `path` + "." + `tag`, or with "-2", "-3"... after that when the name is
// taken; nothing already there is ever replaced. Returns the new name, or "" with *why set when
// it could not be moved.
std::string MoveAside(const std::string& path, const std::string& tag, std::string* why);
