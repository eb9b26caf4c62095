/*
 * Replaces a file by way of a temporary one beside it, and renames things out of the way.
 * WriteFileReplacing finds the real target behind any links, has MakeFolders prepare its folder
 * and leaves the writing to Replace. The helpers report failure as text, which reaches the caller
 * through *why. MoveAside works on its own and touches only names, not contents.
 */
#include "platform/file_write.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string Why(int err) { return std::strerror(err); }

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t done = ::write(fd, text.data(), text.size());
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            // write sets no errno when it returns 0, so one is supplied for the message the caller
            // builds.
            if (done == 0) errno = EIO;
            return false;
        }
        text.remove_prefix(size_t(done));
    }
    return true;
}

// Makes `folder` and every missing folder above it with `mode`; "" when it is there, else why not.
std::string MakeFolders(const fs::path& folder, unsigned mode) {
    // Ends the recursion for a relative path: the parent of "a" is empty and stands for the
    // current folder. For an absolute path the root ends it, being its own parent.
    if (folder.empty()) return {};
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return {};
        return "cannot make the folder " + folder.string() + " (" + Why(ENOTDIR) + ")";
    }
    const fs::path parent = folder.parent_path();
    if (parent != folder) {
        std::string why = MakeFolders(parent, mode);
        if (!why.empty()) return why;
    }
    // EEXIST is no failure: something else may have made the folder since the stat above.
    if (::mkdir(folder.c_str(), mode) != 0 && errno != EEXIST)
        return "cannot make the folder " + folder.string() + " (" + Why(errno) + ")";
    return {};
}

// Writes `text` to `target` through a temporary file beside it, flushed and renamed over it.
bool Replace(const fs::path& target, std::string_view text, unsigned newMode, std::string* why) {
    struct stat old {};
    const bool existed = ::lstat(target.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) {
        *why = target.string() + " is not a plain file";
        return false;
    }
    // Beside the target, so that the rename stays within one file system. The process id keeps two
    // programs apart, but calls for the same target within one process must not overlap.
    const std::string temp = target.string() + ".new-" + std::to_string(::getpid());
    // O_TRUNC reuses a leftover of the same name, and O_NOFOLLOW makes the open fail if a symbolic
    // link has that name.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, newMode);
    if (fd < 0) {
        *why = "cannot create " + temp + " (" + Why(errno) + ")";
        return false;
    }
    if (existed) (void)::fchmod(fd, old.st_mode & 07777);
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    // Saved before close, which may overwrite errno. The first failure is the one reported, so an
    // error from close counts only when everything before it worked.
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    // Looked at again just before the rename: what was put there meanwhile is not replaced either.
    if (ok && ::lstat(target.c_str(), &old) == 0 && !S_ISREG(old.st_mode)) {
        ::unlink(temp.c_str());
        *why = target.string() + " is not a plain file";
        return false;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        *why = Why(err);
        return false;
    }
    // A bare file name has no parent path, hence ".". The new file is already in place by now, so
    // a failure to open or flush the folder does not turn the result into false.
    const int folder = ::open(target.parent_path().empty() ? "." : target.parent_path().c_str(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
    return true;
}

}  // namespace

bool WriteFileReplacing(const std::string& path, std::string_view bytes, std::string* why,
                        const FileWriteOptions& options) {
    std::string reason;
    bool ok = false;
    try {
        // Followed link by link, so one that leads nowhere yet still names the file to make.
        fs::path target = path;
        std::error_code ec;
        // The hop limit ends a circle of links. A relative link is read from the folder that holds
        // it: "cfg/a" leading to "b" becomes "cfg/b".
        for (int hops = 0; hops < 40 && fs::is_symlink(target, ec); ++hops) {
            const fs::path to = fs::read_symlink(target, ec);
            if (ec) break;
            target = to.is_absolute() ? to : target.parent_path() / to;
        }
        reason = MakeFolders(target.parent_path(), options.folderMode);
        ok = reason.empty() && Replace(target, bytes, options.newFileMode, &reason);
    } catch (const std::exception& e) {
        reason = e.what();
    }
    if (!ok && why) *why = reason;
    return ok;
}

std::string MoveAside(const std::string& path, const std::string& tag, std::string* why) {
    const std::string base = path + "." + tag;
    // For tag "bad" the names tried are "path.bad", then "path.bad-2" and so on up to
    // "path.bad-999".
    for (int n = 1; n < 1000; ++n) {
        const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) return name;
        // The kernel checks and renames in one step here, so a taken name just means trying the
        // next number.
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) {
            if (why) *why = "cannot rename it to " + name + " (" + Why(errno) + ")";
            return {};
        }
        // A file system without the no-replace rename: look first, then rename.
        struct stat info {};
        if (::lstat(name.c_str(), &info) == 0) continue;
        if (::rename(path.c_str(), name.c_str()) == 0) return name;
        if (why) *why = "cannot rename it to " + name + " (" + Why(errno) + ")";
        return {};
    }
    if (why) *why = "cannot rename it: every name like " + base + " is taken";
    return {};
}
