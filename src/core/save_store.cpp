#include "core/save_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/save_codec.h"
#include "platform/engine/log.h"

namespace sr {
namespace {

[[noreturn]] void ThrowErrno(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

// Closes the descriptor when it goes out of scope (unless released first).
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now and reports close's error, which for a written file can be a write error.
  int Close() {
    int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

std::string ParentFolder(const std::string& path) {
  std::string parent = std::filesystem::path(path).parent_path().string();
  return parent.empty() ? "." : parent;
}

void SyncFolder(const std::string& folder) {
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) ThrowErrno(errno, "opening folder " + folder + " to sync it");
  // Some file systems cannot sync a folder and say so with EINVAL; the rename stands anyway.
  if (::fsync(dir.get()) != 0 && errno != EINVAL) ThrowErrno(errno, "syncing folder " + folder);
}

// The folder of `path` and its file name.
std::pair<std::string, std::string> Split(const std::string& path) {
  const std::filesystem::path p(path);
  return {ParentFolder(path), p.filename().string()};
}

// Renames without ever replacing what is at `to`: false (errno EEXIST) when something is there.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a hard link never replaces either (files only).
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  if (errno != EPERM && errno != ENOSYS) return false;
  struct stat there;
  if (::lstat(to.c_str(), &there) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

// The number of an unreadable copy's name ("Stormreach.save.unreadable.7" is 7, the unnumbered
// one 0), or -1 for any other name.
int CopyNumber(const std::string& name, const std::string& base) {
  if (name == base) return 0;
  if (name.size() <= base.size() + 1 || name.compare(0, base.size() + 1, base + ".") != 0) return -1;
  int number = 0;
  for (size_t i = base.size() + 1; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9' || number > 100000000) return -1;
    number = number * 10 + (name[i] - '0');
  }
  return number > 0 ? number : -1;
}

}  // namespace

void WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  struct stat there;
  if (::lstat(path.c_str(), &there) == 0) {
    if (S_ISLNK(there.st_mode)) ThrowErrno(ELOOP, path + " is a symbolic link: not written through it");
    if (!S_ISREG(there.st_mode)) ThrowErrno(EEXIST, path + " is not a regular file: not replaced");
  } else if (errno != ENOENT) {
    ThrowErrno(errno, "looking at " + path);
  }
  // A new file under a unique name: O_EXCL never opens what is already there, links included.
  std::string temp = path + ".tmp.XXXXXX";
  Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) ThrowErrno(errno, "creating a temporary file beside " + path);
  const auto fail = [&](const std::string& what) {
    const int error = errno;
    ::unlink(temp.c_str());
    ThrowErrno(error, what);
  };
  // mkostemp makes the file private; a save is the player's own, but other files keep the
  // permissions a new file gets.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(fd.get(), 0666 & ~mask) != 0) fail("setting the permissions of " + temp);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("writing " + temp);
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd.get()) != 0) fail("flushing " + temp + " to disk");
  if (fd.Close() != 0) fail("closing " + temp);
  if (::rename(temp.c_str(), path.c_str()) != 0) fail("renaming " + temp + " to " + path);
  SyncFolder(ParentFolder(path));
}

bool ReadWholeFile(const std::string& path, size_t maxBytes, std::vector<std::uint8_t>& out, std::string& error,
                   bool* missing) {
  if (missing) *missing = false;
  // Look before opening: opening a FIFO for reading waits for a writer, and a device may do
  // anything when opened.
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) {
    const int failure = errno;
    struct stat link;
    if (failure == ENOENT && ::lstat(path.c_str(), &link) == 0) {
      error = path + ": a symbolic link to nothing";
      return false;
    }
    if (missing && failure == ENOENT) {
      *missing = true;
      return false;
    }
    error = path + ": cannot open: " + std::strerror(failure);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    error = path + ": not a regular file";
    return false;
  }
  if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
    error = path + ": " + std::to_string(info.st_size) + " bytes, larger than any save (" + std::to_string(maxBytes) +
            ")";
    return false;
  }
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    error = path + ": cannot open: " + std::strerror(errno);
    return false;
  }
  // It may have been swapped since the look: check what was opened.
  if (::fstat(fd.get(), &info) != 0) {
    error = path + ": cannot read: " + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    error = path + ": not a regular file";
    return false;
  }
  // Read to the end rather than trusting the size, but never past the limit.
  out.resize(std::min(static_cast<size_t>(info.st_size), maxBytes) + 1);
  size_t done = 0;
  for (;;) {
    if (done == out.size()) {
      if (out.size() > maxBytes) {
        error = path + ": larger than any save (" + std::to_string(maxBytes) + " bytes)";
        return false;
      }
      out.resize(std::min(maxBytes + 1, out.size() * 2));
    }
    ssize_t n = ::read(fd.get(), out.data() + done, out.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = path + ": cannot read: " + std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  out.resize(done);
  return true;
}

SaveStore::SaveStore(std::string folder) : folder_(std::move(folder)), path_(folder_ + "/Stormreach.save") {}

std::vector<std::string> SaveStore::UnreadableCopies() const {
  const std::string base = "Stormreach.save.unreadable";
  std::vector<std::pair<int, std::string>> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
    const std::string name = entry.path().filename().string();
    if (const int number = CopyNumber(name, base); number >= 0) found.emplace_back(number, entry.path().string());
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> copies;
  for (auto& [number, path] : found) copies.push_back(std::move(path));
  return copies;
}

SaveStore::LoadResult SaveStore::Load() {
  LoadResult result;
  bool missing = false;
  std::string error;
  if (!ReadWholeFile(path_, kMaxFileBytes, buffer_, error, &missing)) {
    if (missing) {
      known_ = Known::Missing;
      result.status = LoadStatus::Missing;
    } else {
      known_ = Known::Unreadable;
      result.status = LoadStatus::Unreadable;
      result.error = std::move(error);
    }
    return result;
  }
  DecodeResult decoded = DecodeGameData(buffer_);
  if (!decoded.ok()) {
    known_ = Known::Unreadable;
    result.status = LoadStatus::Unreadable;
    result.error = path_ + ": " + decoded.error;
    return result;
  }
  if (!decoded.warning.empty()) {
    result.warning = path_ + ": " + decoded.warning;
    log::Warning("{}", result.warning);
  }
  known_ = Known::Readable;
  result.status = LoadStatus::Loaded;
  result.data = std::move(decoded.data);
  return result;
}

void SaveStore::MoveAside() {
  const auto [folder, name] = Split(path_);
  const std::string base = folder + "/" + name + ".unreadable";
  std::vector<std::string> copies = UnreadableCopies();
  int next = 1;
  for (const std::string& copy : copies) {
    next = std::max(next, CopyNumber(std::filesystem::path(copy).filename().string(), name + ".unreadable") + 1);
  }
  for (;; ++next) {
    const std::string to = base + "." + std::to_string(next);
    if (RenameNoReplace(path_, to)) {
      log::Warning("The unreadable save file was moved to {} so that saving does not overwrite it", to);
      copies.push_back(to);
      break;
    }
    if (errno == ENOENT) return;  // gone since it was read: nothing to keep
    if (errno != EEXIST && errno != ENOTEMPTY) ThrowErrno(errno, "moving the unreadable save " + path_ + " to " + to);
  }
  // Keep the newest few; the oldest go (a folder among them is left alone).
  for (size_t i = 0; i + kKeptUnreadable < copies.size(); ++i) {
    if (::unlink(copies[i].c_str()) != 0 && errno != ENOENT && errno != EISDIR && errno != EPERM) {
      log::Warning("Could not remove the old unreadable save {}: {}", copies[i], std::strerror(errno));
    }
  }
}

bool SaveStore::Save(const GameData& data) {
  EncodeGameData(data, buffer_);
  std::vector<std::uint8_t> encoded = std::move(buffer_);
  buffer_.clear();
  if (known_ == Known::NotRead) {
    // Whatever is there was never read by this run: look first.
    const LoadStatus found = Load().status;
    if (found == LoadStatus::Loaded) {
      log::Warning("Game not saved: {} holds a save this run has not loaded, and it is kept", path_);
      return false;
    }
  }
  std::error_code ignored;
  std::filesystem::create_directories(folder_, ignored);  // a failure shows in the write below
  if (known_ == Known::Unreadable) MoveAside();
  known_ = Known::Missing;
  // A link to a save elsewhere (a synced folder, say) stays: the file it points to is replaced.
  std::string target = path_;
  struct stat link;
  if (::lstat(path_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    char* resolved = ::realpath(path_.c_str(), nullptr);
    if (!resolved) ThrowErrno(errno, "following the link " + path_);
    target = resolved;
    std::free(resolved);
  }
  WriteFileAtomically(target, encoded);
  known_ = Known::Readable;
  buffer_ = std::move(encoded);
  return true;
}

void SaveStore::Delete() {
  if (::unlink(path_.c_str()) != 0 && errno != ENOENT) ThrowErrno(errno, "deleting " + path_);
  known_ = Known::Missing;
}

}  // namespace sr
