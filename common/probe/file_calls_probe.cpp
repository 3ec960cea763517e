// A library the tests preload into an interpreter to see the file calls a
// store makes below one folder, as the C library hands them to the system:
// it records each in order, and can make one of them fail or end the
// process at it, as a full disk or a crash there would.
//
// Driven from the test through ctypes:
//   borvia_watch_file_calls(folder, stop_at, action)  starts watching
//     calls on paths below `folder`; the stop_at-th of them (from 1; 0 for
//     none) fails with EIO when `action` is 1, or kills the process when 2.
//   borvia_file_calls()  the calls so far, one line each:
//     "<call> <path> [<detail>]"; fsync's detail is the file's size on disk
//     at that moment, fwrite's and write's the bytes handed over.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

enum Action { kRecord = 0, kFail = 1, kKill = 2 };

std::string watched_folder;  // empty: nothing watched
int stop_at = 0;
int action = kRecord;
int seen = 0;
std::string calls;

template <typename Function>
Function real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The path behind a descriptor, looked up only while a folder is watched.
std::string path_of_descriptor(int descriptor) {
  if (watched_folder.empty()) return {};
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
  char target[4096];
  const ssize_t length = readlink(link, target, sizeof target);
  return length > 0 ? std::string(target, static_cast<size_t>(length)) : std::string();
}

// The folder itself (a save syncs it after the rename) and all below it.
bool watched(const std::string& path) {
  if (watched_folder.empty() || path.compare(0, watched_folder.size(), watched_folder) != 0) return false;
  return path.size() == watched_folder.size() || path[watched_folder.size()] == '/';
}

// Records a watched call; true when this call is the one to fail.
bool arrive(const char* call, const std::string& path, const std::string& detail = {}) {
  calls += call;
  calls += ' ';
  calls += path;
  if (!detail.empty()) calls += ' ' + detail;
  calls += '\n';
  if (++seen != stop_at) return false;
  if (action == kKill) kill(getpid(), SIGKILL);
  return action == kFail;
}

std::string size_on_disk(int descriptor) {
  struct stat status {};
  return fstat(descriptor, &status) == 0 ? std::to_string(status.st_size) : std::string("?");
}

FILE* open_stream(const char* name, const char* path, const char* mode) {
  if (path && watched(path) && arrive(name, path, mode)) {
    errno = EIO;
    return nullptr;
  }
  return real<FILE* (*)(const char*, const char*)>(name)(path, mode);
}

int open_descriptor(const char* name, const char* path, int flags, va_list rest) {
  const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(rest, int)) : 0;
  if (path && watched(path) && arrive(name, path)) {
    errno = EIO;
    return -1;
  }
  return real<int (*)(const char*, int, ...)>(name)(path, flags, mode);
}

int sync_descriptor(const char* name, int descriptor) {
  const std::string path = path_of_descriptor(descriptor);
  if (watched(path) && arrive(name, path, size_on_disk(descriptor))) {
    errno = EIO;
    return -1;
  }
  return real<int (*)(int)>(name)(descriptor);
}

bool refuse_rename(const char* from, const char* to) {
  if (!(from && to) || !(watched(from) || watched(to))) return false;
  return arrive("rename", std::string(from) + " " + to);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void borvia_watch_file_calls(const char* folder, int stop, int how) {
  watched_folder = folder;
  stop_at = stop;
  action = how;
  seen = 0;
  calls.clear();
}

__attribute__((visibility("default"))) const char* borvia_file_calls() { return calls.c_str(); }

__attribute__((visibility("default"))) FILE* fopen(const char* path, const char* mode) {
  return open_stream("fopen", path, mode);
}

__attribute__((visibility("default"))) FILE* fopen64(const char* path, const char* mode) {
  return open_stream("fopen64", path, mode);
}

__attribute__((visibility("default"))) int open(const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  const int descriptor = open_descriptor("open", path, flags, rest);
  va_end(rest);
  return descriptor;
}

__attribute__((visibility("default"))) int open64(const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  const int descriptor = open_descriptor("open64", path, flags, rest);
  va_end(rest);
  return descriptor;
}

__attribute__((visibility("default"))) size_t fwrite(const void* data, size_t size, size_t count, FILE* file) {
  const std::string path = path_of_descriptor(fileno(file));
  if (watched(path) && arrive("fwrite", path, std::to_string(size * count))) {
    errno = EIO;
    return 0;
  }
  return real<size_t (*)(const void*, size_t, size_t, FILE*)>("fwrite")(data, size, count, file);
}

__attribute__((visibility("default"))) ssize_t write(int descriptor, const void* data, size_t count) {
  const std::string path = path_of_descriptor(descriptor);
  if (watched(path) && arrive("write", path, std::to_string(count))) {
    errno = EIO;
    return -1;
  }
  return real<ssize_t (*)(int, const void*, size_t)>("write")(descriptor, data, count);
}

__attribute__((visibility("default"))) int fflush(FILE* file) {
  const std::string path = file ? path_of_descriptor(fileno(file)) : std::string();
  if (watched(path) && arrive("fflush", path)) {
    errno = EIO;
    return EOF;
  }
  return real<int (*)(FILE*)>("fflush")(file);
}

__attribute__((visibility("default"))) int fsync(int descriptor) { return sync_descriptor("fsync", descriptor); }

__attribute__((visibility("default"))) int fdatasync(int descriptor) {
  return sync_descriptor("fdatasync", descriptor);
}

// A failing close still releases the stream or descriptor, as the system's does.
__attribute__((visibility("default"))) int fclose(FILE* file) {
  const std::string path = path_of_descriptor(fileno(file));
  const bool fail = watched(path) && arrive("fclose", path);
  const int result = real<int (*)(FILE*)>("fclose")(file);
  if (!fail) return result;
  errno = EIO;
  return EOF;
}

__attribute__((visibility("default"))) int close(int descriptor) {
  const std::string path = path_of_descriptor(descriptor);
  const bool fail = watched(path) && arrive("close", path);
  const int result = real<int (*)(int)>("close")(descriptor);
  if (!fail) return result;
  errno = EIO;
  return -1;
}

__attribute__((visibility("default"))) int rename(const char* from, const char* to) {
  if (refuse_rename(from, to)) {
    errno = EIO;
    return -1;
  }
  return real<int (*)(const char*, const char*)>("rename")(from, to);
}

__attribute__((visibility("default"))) int renameat(int from_folder, const char* from, int to_folder, const char* to) {
  if (refuse_rename(from, to)) {
    errno = EIO;
    return -1;
  }
  return real<int (*)(int, const char*, int, const char*)>("renameat")(from_folder, from, to_folder, to);
}

}  // extern "C"
