/*
 * Streams pictures to disk through libjpeg and libpng while holding a single row of pixels in
 * memory. That one gradient row is built once and handed to the encoder again for each line, so
 * memory use grows with the width and not with the height. The full and the cut PNG share one
 * writer and differ only in how many rows they ask for.
 */
#include "support/LargePictures.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace testsupport {
namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File open(const std::filesystem::path& path)
{
    File file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) throw std::runtime_error("cannot write " + path.string());
    return file;
}

// Three equal bytes a pixel give grey. The integer division runs from 0 at the left to 255 at the
// right: a width of 5 gives 0, 63, 127, 191, 255. The divisor is at least 1, so a width of 1 gives
// a single 0.
std::vector<unsigned char> gradientRow(int width)
{
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    for (int x = 0; x < width; ++x) row[std::size_t(x) * 3] = row[std::size_t(x) * 3 + 1] = row[std::size_t(x) * 3 + 2] =
        static_cast<unsigned char>(x * 255 / std::max(1, width - 1));
    return row;
}

// Writes the signature, the header and the first `rows` rows of pixels, the whole picture when that is its height.
void writePng(const std::filesystem::path& path, int width, int height, int rows)
{
    File file = open(path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error in a later call by jumping back here with a nonzero value, so
    // encoding failures share this cleanup and exception with a failed allocation.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot write " + path.string());
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_set_compression_buffer_size(png, 256); // a cut picture's first rows reach the file
    png_write_info(png, info);
    std::vector<unsigned char> row = gradientRow(width);
    for (int y = 0; y < rows; ++y) png_write_row(png, row.data());
    // Ending the picture writes the closing chunk. A cut picture only has its pending compressed
    // data flushed, so its file stops without that chunk.
    if (rows == height)
        png_write_end(png, nullptr);
    else
        png_write_flush(png);
    png_destroy_write_struct(&png, &info);
}

} // namespace

void writeLargeJpeg(const std::filesystem::path& jpeg, int width, int height)
{
    File file = open(jpeg);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler must be in place before the compressor is created, because creation can
    // already report an error.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file.get());
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so they come after it; the quality comes
    // later still, or the defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 80, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row = gradientRow(width);
    JSAMPROW rows[1] = {row.data()};
    while (info.next_scanline < info.image_height) jpeg_write_scanlines(&info, rows, 1);
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
}

void writeLargePng(const std::filesystem::path& png, int width, int height) { writePng(png, width, height, height); }

void writeCutPng(const std::filesystem::path& png, int width, int height)
{
    // Stays at least one row short of the height: 1000 rows are cut to 64, 40 rows to 39.
    writePng(png, width, height, std::min(height - 1, 64));
}

} // namespace testsupport
