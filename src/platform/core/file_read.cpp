/*
 * Classifies paths, reads whole files under a size limit and vets names taken from data.
 * ReadRegularFile has two bodies: the POSIX one opens first and questions the descriptor, the
 * Windows one asks KindOfFile about the path and then opens it. Both take their wording from
 * FileKindProblem, so a folder or a missing file reads the same on either. CheckDataName looks
 * only at the text of a name and touches no file.
 */
#include "platform/core/file_read.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <fstream>
#endif

namespace ky {

namespace {

std::string Mb(std::size_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

}  // namespace

// Symbolic links are followed: a link counts as what it points to, and a dangling one as Missing.
// `why` is written only for Unknown.
FileKind KindOfFile(const std::filesystem::path& path, std::string* why) {
  std::error_code ec;
  const auto st = std::filesystem::status(path, ec);
  // A missing file may set ec as well, so it is let through to the switch and not reported as
  // Unknown.
  if (ec && st.type() != std::filesystem::file_type::not_found) {
    if (why) *why = ec.message();
    return FileKind::Unknown;
  }
  switch (st.type()) {
    case std::filesystem::file_type::not_found: return FileKind::Missing;
    case std::filesystem::file_type::regular: return FileKind::Regular;
    case std::filesystem::file_type::directory: return FileKind::Folder;
    default: return FileKind::Special;
  }
}

std::string FileKindProblem(FileKind kind) {
  switch (kind) {
    case FileKind::Missing: return "is missing";
    case FileKind::Folder: return "is a folder, not a file";
    case FileKind::Special: return "is not a regular file (a pipe, device or socket)";
    case FileKind::Unknown: return "cannot be looked at";
    case FileKind::Regular: break;
  }
  return {};
}

#ifndef _WIN32
Result<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
  const std::string name = path.string();
  // O_NONBLOCK: opening a FIFO for reading waits for a writer otherwise. On a
  // regular file the flag changes nothing.
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // Saved at once, because building the message or closing the descriptor may change errno.
    const int e = errno;
    if (e == ENOENT) return Error{name + ": " + FileKindProblem(FileKind::Missing)};
    return Error{name + ": cannot be opened (" + std::strerror(e) + ")"};
  }
  struct stat st {};
  // Asks about the open descriptor, not the path, so the checks and the read concern the same file
  // even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    return Error{name + ": cannot be opened (" + std::strerror(e) + ")"};
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return Error{name + ": " + FileKindProblem(S_ISDIR(st.st_mode) ? FileKind::Folder : FileKind::Special)};
  }
  // The negative test comes first, as the cast would turn such a size into a huge one.
  if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return Error{name + ": larger than " + Mb(maxBytes) + ", not read"};
  }
  std::string out(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  // read may deliver less than asked, so it repeats until the size seen by fstat is reached; bytes
  // appended since then are not read.
  while (got < out.size()) {
    const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    // A signal interrupted the call before any data came; nothing is lost by asking again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int e = errno;
      ::close(fd);
      return Error{name + ": cannot be read (" + std::strerror(e) + ")"};
    }
    if (n == 0) break;  // shrank while being read: take what is there
    got += static_cast<std::size_t>(n);
  }
  out.resize(got);
  ::close(fd);
  return out;
}
#else
Result<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
  const std::string name = path.string();
  const FileKind kind = KindOfFile(path);
  if (kind != FileKind::Regular) return Error{name + ": " + FileKindProblem(kind)};
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return Error{name + ": cannot be opened (" + ec.message() + ")"};
  if (size > maxBytes) return Error{name + ": larger than " + Mb(maxBytes) + ", not read"};
  // Binary mode, since newline translation would make the text shorter than file_size and the read
  // fail. A file that shrank is an error here, while the POSIX version keeps what it got.
  std::ifstream in(path, std::ios::binary);
  std::string out(static_cast<std::size_t>(size), '\0');
  if (!in || !in.read(out.data(), static_cast<std::streamsize>(size))) return Error{name + ": cannot be read"};
  return out;
}
#endif

std::string CheckDataName(std::string_view name) {
  if (name.empty()) return "the name is empty";
  if (name.size() > kMaxDataNameBytes)
    return "the name is " + std::to_string(name.size()) + " bytes long (at most " +
           std::to_string(kMaxDataNameBytes) + ")";
  if (name.front() == '/') return "the name must not be an absolute path";
  std::size_t partStart = 0;
  // Runs one step past the end so that the last part is checked like those closed by a slash. For
  // "a/../b" the slash at 1 closes "a", and the slash at 4 closes "..", which is refused.
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size()) {
      // Unsigned, so that UTF-8 bytes from 0x80 up are not negative and mistaken for control
      // characters.
      const auto c = static_cast<unsigned char>(name[i]);
      if (c < 0x20 || c == 0x7f) return "the name holds a control character";
      if (c == '\\' || c == ':') return "the name holds a '" + std::string(1, static_cast<char>(c)) + "'";
      if (c != '/') continue;
    }
    const std::string_view part = name.substr(partStart, i - partStart);
    // Only a part that is exactly ".." is refused; "..a" and "a..b" pass.
    if (part == "..") return "the name must not climb out of its folder ('..')";
    if (part.size() > 255)
      return "a part of the name is " + std::to_string(part.size()) + " bytes long (a file name is at most 255)";
    partStart = i + 1;
  }
  return {};
}

}  // namespace ky
