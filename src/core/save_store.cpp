#include "core/save_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

}  // namespace

void WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const std::string temp = path + ".tmp";
  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.get() < 0) ThrowErrno(errno, "creating " + temp);
  const auto fail = [&](const std::string& what) {
    const int error = errno;
    ::unlink(temp.c_str());
    ThrowErrno(error, what);
  };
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
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (missing && errno == ENOENT) {
      *missing = true;
      return false;
    }
    error = path + ": cannot open: " + std::strerror(errno);
    return false;
  }
  struct stat info;
  if (::fstat(fd.get(), &info) != 0) {
    error = path + ": cannot read: " + std::strerror(errno);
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
  // Read to the end rather than trusting the size, but never past the limit.
  out.resize(static_cast<size_t>(info.st_size) + 1);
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

SaveStore::SaveStore(std::string folder)
    : folder_(std::move(folder)), path_(folder_ + "/Stormreach.save"), unreadablePath_(path_ + ".unreadable") {}

SaveStore::LoadResult SaveStore::Load() {
  LoadResult result;
  bool missing = false;
  std::string error;
  if (!ReadWholeFile(path_, kMaxFileBytes, buffer_, error, &missing)) {
    if (missing) {
      setAsidePending_ = false;
      result.status = LoadStatus::Missing;
    } else {
      setAsidePending_ = true;
      result.status = LoadStatus::Unreadable;
      result.error = std::move(error);
    }
    return result;
  }
  DecodeResult decoded = DecodeGameData(buffer_);
  if (!decoded.ok()) {
    setAsidePending_ = true;
    result.status = LoadStatus::Unreadable;
    result.error = path_ + ": " + decoded.error;
    return result;
  }
  setAsidePending_ = false;
  result.status = LoadStatus::Loaded;
  result.data = std::move(decoded.data);
  return result;
}

void SaveStore::Save(const GameData& data) {
  EncodeGameData(data, buffer_);
  std::error_code ignored;
  std::filesystem::create_directories(folder_, ignored);  // a failure shows in the write below
  if (setAsidePending_) {
    if (::rename(path_.c_str(), unreadablePath_.c_str()) == 0) {
      log::Warning("The unreadable save file was moved to {} so that saving does not overwrite it", unreadablePath_);
    } else if (errno != ENOENT) {
      ThrowErrno(errno, "moving the unreadable save " + path_ + " to " + unreadablePath_);
    }
    setAsidePending_ = false;
  }
  WriteFileAtomically(path_, buffer_);
}

void SaveStore::Delete() {
  setAsidePending_ = false;
  if (::unlink(path_.c_str()) != 0 && errno != ENOENT) ThrowErrno(errno, "deleting " + path_);
}

}  // namespace sr
