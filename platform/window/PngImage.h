// PngImage: writes an 8-bit RGB image as a PNG file (signature, IHDR, one zlib-compressed IDAT with
// filter 0 on every row, IEND; every chunk with its CRC). Rows are given top first.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace Engine {

// The PNG file's bytes for a width × height image of RGB triples, rows top first.
std::vector<uint8_t> EncodePng(int width, int height, std::span<const uint8_t> rgb);

// Writes it; false with the reason in error when the file cannot be written.
bool WritePng(const std::filesystem::path& path, int width, int height, std::span<const uint8_t> rgb,
              std::string& error);

}  // namespace Engine
