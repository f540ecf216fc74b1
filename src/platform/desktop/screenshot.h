#pragma once
// Screenshots: a picture written as a PNG file all or nothing. The bytes go to a new file of a
// unique name beside the target, which is renamed over the target only once it is complete; a
// failure (a full disk, a folder that is not there) removes it and leaves the target as it was.

#include "platform/desktop/png_image.h"

#include <glm/glm.hpp>

#include <filesystem>
#include <string>

namespace sr {

// Why a picture of `size` pixels cannot be taken where the driver draws at most `limit` pixels a
// side (GlRenderer::MaxImageSize); empty when it can.
std::string ScreenshotSizeProblem(glm::ivec2 size, int limit);

// Answers an empty string, or what went wrong.
std::string WriteScreenshot(const std::filesystem::path& file, const PngImage& image);

}  // namespace sr
