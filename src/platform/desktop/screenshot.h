#pragma once
// Screenshots: a picture written as a PNG file all or nothing. The bytes go to a new file of a
// unique name beside the target, which is renamed over the target only once it is complete; a
// failure (a full disk, a folder that is not there) removes it and leaves the target as it was.

#include "platform/desktop/png_image.h"

#include <filesystem>
#include <string>

namespace sr {

// Answers an empty string, or what went wrong.
std::string WriteScreenshot(const std::filesystem::path& file, const PngImage& image);

}  // namespace sr
