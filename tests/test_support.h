// Helpers shared by the unit tests.
#pragma once

#include <functional>
#include <string>

namespace zarvel::test {

/// Runs the work with standard output sent to a temporary file and returns what it wrote.
std::string captureStdout(const std::function<void()>& work);

/// A path for a scratch file of the test, removed by the caller.
std::string scratchPath(const std::string& name);

/// Writes the bytes to the file, creating it.
void writeBytes(const std::string& path, const std::string& bytes);

/// The whole content of a file.
std::string readBytes(const std::string& path);

}  // namespace zarvel::test
