// Reading the game's own files (scenes, string tables, shaders, sounds,
// fonts, caches) without ever hanging or throwing. Every file is opened
// without blocking and checked to be a regular file before a byte is read:
// a named pipe left where a file should be would otherwise wait in open()
// for a writer that never comes, and a folder reads as an error deep in a
// parser. Errors name the file and say what is wrong, for a person to read.
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/result.h"

namespace ky {

// What sits at a path, found without following it into a read.
enum class FileKind { Missing, Regular, Folder, Special, Unknown };

// The kind of what is at `path`; Unknown when the folder may not be looked
// into (the reason in *why when given). Never throws.
FileKind KindOfFile(const std::filesystem::path& path, std::string* why = nullptr);

// "is a folder", "is not a regular file (a pipe, device or socket)", ...:
// why a path of this kind cannot be read as a file.
std::string FileKindProblem(FileKind kind);

// Reads the regular file at `path` whole. Refused, with the path named: a
// missing file, a folder, a pipe, device or socket, a file larger than
// maxBytes (not read at all), and a read error.
Result<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

// Checks a name taken from game data (a sound, an include, a texture) that
// will become part of a path, before any file-system call sees it: not
// empty, at most kMaxDataNameBytes, each part of it at most 255 bytes (what
// a file name may be), no control characters or backslashes, no absolute
// path and no "..". Returns what is wrong, or an empty string.
inline constexpr std::size_t kMaxDataNameBytes = 1024;
std::string CheckDataName(std::string_view name);

}  // namespace ky
