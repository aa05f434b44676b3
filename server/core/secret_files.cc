/*
 * Reads a one-line secret only after checking the file's type, owner and mode bits, and writes new
 * secret files that other users cannot read. ReadSecretFile refuses anything not owned by the
 * effective user or by root. It also refuses files whose mode lets others read them, and values
 * that are short or hold blanks or control characters. WriteNewSecretFile never replaces an
 * existing file, and removes its own file when writing fails.
 */
#include "core/secret_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace zelvana::core {

namespace {

// Prints the permission bits, including setuid, setgid and sticky, as four octal digits: 0644
// prints "0644".
std::string Octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

}  // namespace

std::string ReadSecretFile(const std::string& path, const SecretRule& rule) {
  const std::string name = std::string(rule.what) + " file " + path;
  struct stat st {};
  // stat follows symbolic links, so the checks below apply to the link's target.
  if (::stat(path.c_str(), &st) != 0) {
    throw SecretFileError(name + ": " + std::strerror(errno));
  }
  if (!S_ISREG(st.st_mode)) {
    throw SecretFileError(name + " is not a regular file");
  }
  const bool own = st.st_uid == ::geteuid();
  // A root-owned file may be group-readable but nothing more: 0640 passes, while 0660 and 0604 do
  // not.
  const bool root_group_read = st.st_uid == 0 && (st.st_mode & 0037) == 0;
  if (!own && st.st_uid != 0) {
    throw SecretFileError(name + " belongs to another user; it must belong to this server's user " +
                          "or to root");
  }
  // A file owned by the server's user must have no group or other bits, so 0600 passes and 0640
  // fails. When the server runs as root, its files are judged by this stricter rule.
  if ((own && (st.st_mode & 0077) != 0) || (!own && !root_group_read)) {
    throw SecretFileError(name + " can be read by others (mode " + Octal(st.st_mode) +
                          "); make it 0600 (or 0640 owned by root and the server's group)");
  }
  std::ifstream in(path);
  std::string value;
  // Only the first line is read. Anything after it is ignored.
  if (!in || !std::getline(in, value)) {
    throw SecretFileError(name + " cannot be read or is empty");
  }
  if (!value.empty() && value.back() == '\r') {
    value.pop_back();
  }
  // The length is counted in bytes, after the carriage return is removed.
  if (value.size() < rule.min_length) {
    throw SecretFileError(name + " holds fewer than " + std::to_string(rule.min_length) +
                          " characters");
  }
  // Refuses spaces, control bytes and DEL; bytes above 0x7f are allowed.
  if (std::any_of(value.begin(), value.end(),
                  [](unsigned char c) { return c <= 0x20 || c == 0x7f; })) {
    throw SecretFileError(name + " holds spaces or control characters");
  }
  return value;
}

void WriteNewSecretFile(const std::string& path, const std::string& value) {
  // O_EXCL makes the call fail when the path already exists, so an existing file is never
  // overwritten. The process umask still applies to 0600.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    throw SecretFileError("cannot create " + path + ": " + std::strerror(errno));
  }
  const std::string line = value + "\n";
  // A single write call: a short write counts as failure rather than being retried.
  const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (!written || !synced) {
    ::unlink(path.c_str());
    throw SecretFileError("cannot write " + path);
  }
}

}  // namespace zelvana::core
