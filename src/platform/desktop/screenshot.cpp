/*
 * Stores a picture by writing a temporary neighbour and renaming it to the final name. The steps
 * run in a fixed order (create, write, close, rename), and the first to fail supplies the message
 * returned.
 */
#include "platform/desktop/screenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace sr {
namespace {

// Reads errno, so it has to follow the failed call directly.
std::string Reason(const char* what, const std::filesystem::path& path) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
  const std::uint8_t* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t wrote = ::write(fd, data, left);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      // A zero return sets no errno, and the caller's Reason needs one to report.
      if (wrote == 0) errno = ENOSPC;
      return false;
    }
    data += wrote;
    left -= static_cast<std::size_t>(wrote);
  }
  return true;
}

}  // namespace

std::string ScreenshotSizeProblem(glm::ivec2 size, int limit) {
  if (size.x <= limit && size.y <= limit) return {};
  return std::to_string(size.x) + "x" + std::to_string(size.y) + " is larger than this graphics driver draws (" +
         std::to_string(limit) + " pixels a side)";
}

std::string WriteScreenshot(const std::filesystem::path& file, const PngImage& image) {
  if (file.filename().empty()) return "no file name in " + file.string();
  const std::vector<std::uint8_t> bytes = EncodePng(image);

  // mkstemp creates the file new (exclusive, never through a link) with a name nobody holds.
  std::string temporary = file.string() + ".XXXXXX";
  // Replaces the X's in place, so `temporary` holds the real name for the rename and unlink below.
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return Reason("cannot create a file beside", file);
  ::fchmod(fd, 0644);
  std::string problem;
  if (!WriteAll(fd, bytes)) problem = Reason("cannot write", file);
  // Closes even after a failed write, but keeps the earlier message.
  if (::close(fd) != 0 && problem.empty()) problem = Reason("cannot write", file);
  if (problem.empty() && ::rename(temporary.c_str(), file.c_str()) != 0) problem = Reason("cannot replace", file);
  if (!problem.empty()) ::unlink(temporary.c_str());
  return problem;
}

}  // namespace sr
