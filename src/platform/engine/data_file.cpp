/*
 * Reads one file into a string through a single descriptor: open it, check what the descriptor
 * refers to, compare its size with the cap, then read to the end. A step that fails returns at
 * once with its reason in FileRead, and the caller's string is replaced only after the last read
 * has succeeded.
 */
#include "platform/engine/data_file.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sr {
namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

}  // namespace

FileRead ReadWholeFile(const std::filesystem::path& path, std::string& text, std::uintmax_t maxBytes) {
  FileRead result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // ENOTDIR counts as missing too: a parent in the path is not a folder, so nothing can have
    // that name.
    result.missing = errno == ENOENT || errno == ENOTDIR;
    result.problem = result.missing ? "no such file" : fmt::format("cannot open: {}", std::strerror(errno));
    return result;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    result.problem = fmt::format("cannot read: {}", std::strerror(errno));
    return result;
  }
  if (!S_ISREG(info.st_mode)) {
    result.problem = fmt::format("not a regular file ({})", KindOf(info.st_mode));
    return result;
  }
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    result.problem = fmt::format("{} bytes, more than the {} MiB a file of this kind may hold",
                                 static_cast<std::uintmax_t>(info.st_size), maxBytes >> 20);
    return result;
  }
  std::string buffer;
  buffer.resize(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  // The file may grow while it is read: read to its end, never past the cap.
  for (;;) {
    if (done == buffer.size()) {
      if (buffer.size() > maxBytes) {
        result.problem = fmt::format("more than the {} MiB a file of this kind may hold", maxBytes >> 20);
        return result;
      }
      // A full buffer grows so that read can still report the end: a 10000-byte file fills 10000,
      // grows to 14096, then reads 0 bytes. The limit of maxBytes + 1 lets a file of exactly
      // maxBytes pass, while one extra byte fills the buffer and is refused above.
      buffer.resize(std::min<std::uintmax_t>(buffer.size() + 4096, maxBytes + 1));
    }
    const ssize_t n = ::read(fd, buffer.data() + done, buffer.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      result.problem = fmt::format("cannot read: {}", std::strerror(errno));
      return result;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  buffer.resize(done);
  text = std::move(buffer);
  result.ok = true;
  return result;
}

}  // namespace sr
