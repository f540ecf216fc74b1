/*
 * Finds programs in PATH, runs them as child processes and collects their output and exit status.
 * Compiling builds the C# reference source once into a work directory; the object it returns then
 * starts that program under mono for each run. Both steps go through the same process runner,
 * which returns only when the child has closed its output and ended.
 */
#include "reference_serializer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace sr::testing {

// Takes the first match in PATH order. Empty entries, which a shell would read as the current
// directory, are skipped.
std::optional<std::filesystem::path> FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    std::filesystem::path candidate = std::filesystem::path(dir) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

ProcessResult RunProcess(const std::vector<std::string>& argv) {
  ProcessResult result;
  // A name with a slash is a path and is used as it stands, as a shell does.
  auto program = argv.empty() ? std::nullopt
                 : argv[0].find('/') != std::string::npos ? std::optional<std::filesystem::path>(argv[0])
                                                          : FindProgram(argv[0]);
  if (!program) {
    result.err = "program not found: " + (argv.empty() ? std::string() : argv[0]);
    return result;
  }
  int out_pipe[2], err_pipe[2];
  // O_CLOEXEC closes the original pipe ends at exec; the copies that dup2 makes as 1 and 2 do not
  // inherit the flag and stay open.
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) return result;
  if (::pipe2(err_pipe, O_CLOEXEC) != 0) {
    ::close(out_pipe[0]);
    ::close(out_pipe[1]);
    return result;
  }
  // The pointers borrow from `argv`, and execv needs the closing null. Building the list before
  // fork keeps allocation out of the child.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out_pipe[1], 1);
    ::dup2(err_pipe[1], 2);
    // With /dev/null as its input, a child that reads gets end of file at once and cannot wait on
    // the terminal.
    int devnull = ::open("/dev/null", O_RDONLY);
    if (devnull >= 0) ::dup2(devnull, 0);
    ::execv(program->c_str(), args.data());
    ::_exit(127);
  }
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  // The parent has given up its write ends by now; while it held them, the reads below would never
  // see end of file.
  if (pid < 0) {
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    return result;
  }
  // Both pipes are drained together: a child blocked on a full error pipe would never finish its
  // output, and the reverse.
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_count = 2;
  while (open_count > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        // poll ignores a negative descriptor, so the finished pipe drops out while the other
        // continues.
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  for (auto& f : fds) {
    if (f.fd >= 0) ::close(f.fd);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal has no exit status and reports -1.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// `why` is written only on failure. `absent` tells missing tools, which a caller may treat as a
// reason to skip, from a source that does not compile.
std::optional<ReferenceSerializer> ReferenceSerializer::Compile(const std::filesystem::path& source,
                                                                const std::filesystem::path& work_dir,
                                                                std::string& why, bool* absent) {
  auto mcs = FindProgram("mcs");
  auto mono = FindProgram("mono");
  if (absent) *absent = !mcs || !mono;
  if (!mcs || !mono) {
    why = "mono's mcs and mono are not installed (Debian: mono-devel)";
    return std::nullopt;
  }
  ReferenceSerializer r;
  r.mono_ = *mono;
  // The output name makes the assembly's name "Assembly-CSharp"; its version is 0.0.0.0.
  r.exe_ = work_dir / "Assembly-CSharp.exe";
  ProcessResult compiled = RunProcess({mcs->string(), "-nologo", "-out:" + r.exe_.string(), source.string()});
  if (compiled.status != 0) {
    why = "mcs failed on " + source.string() + ": " + compiled.out + compiled.err;
    return std::nullopt;
  }
  return r;
}

// The compiled program is used from its work directory, which must still exist.
ProcessResult ReferenceSerializer::Run(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {mono_.string(), exe_.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(argv);
}

std::filesystem::path ReferenceSource(const std::filesystem::path& source_dir) {
  return source_dir / "tests" / "core" / "reference" / "save_reference.cs";
}

}  // namespace sr::testing
