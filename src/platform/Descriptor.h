// What the platform's file classes do alike on an open descriptor.
#pragma once

#include <string>
#include <string_view>

#include "platform/IFileSystem.h"

namespace quillet {

/// Writes all of data to fd, going on after a short write or a signal; a failure names path.
/// A full disk may take part of the data and refuse the rest: the rest's error is reported.
FsResult WriteAll(int fd, std::string_view data, const std::string& path);

}  // namespace quillet
