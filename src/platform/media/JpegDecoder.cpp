#include "platform/media/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE declared first
#include <jpeglib.h>
#include <jerror.h>  // after jpeglib.h: which messages it has depends on the library's configuration

namespace media {

namespace {

// The most memory the library may take for one picture beyond its output rows (a progressive picture keeps
// every coefficient: about 8 bytes a pixel).
constexpr long kMaxLibraryMemory = 256L << 20;

// One decode's library state. A failure anywhere in the library jumps back to `failed`.
struct JpegSession {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf failed{};
};

[[noreturn]] void abandon(j_common_ptr info)
{
    std::longjmp(static_cast<JpegSession*>(info->client_data)->failed, 1);
}

// Warnings that picture data was lost: the library would go on and show the rest grey.
bool losesData(int code)
{
    switch (code) {
    case JWRN_ARITH_BAD_CODE:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_JPEG_EOF:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
        return true;
    default:
        return false;
    }
}

void onJpegMessage(j_common_ptr info, int level)
{
    if (level < 0 && losesData(info->err->msg_code))
        abandon(info);
}

void keepQuiet(j_common_ptr) {}

void onJpegProgress(j_common_ptr common)
{
    const auto* info = reinterpret_cast<j_decompress_ptr>(common);
    if (info->progressive_mode && info->input_scan_number > JpegDecoder::kMaxScans)
        abandon(common);
}

// Reads the header into `size` and, when `out` is given, the pixels into it. It keeps nothing that needs
// destroying on its own stack, as a failure jumps back into it past the library's frames.
bool readJpeg(JpegSession& s, std::string_view bytes, std::int64_t maxPixels, PictureSize& size, DecodedPicture* out)
{
    if (setjmp(s.failed)) {
        jpeg_destroy_decompress(&s.info);
        return false;
    }
    s.info.err = jpeg_std_error(&s.errors);
    s.errors.error_exit = abandon;
    s.errors.emit_message = onJpegMessage;
    s.errors.output_message = keepQuiet;
    jpeg_create_decompress(&s.info);
    s.info.client_data = &s;
    s.info.mem->max_memory_to_use = kMaxLibraryMemory;
    s.progress.progress_monitor = onJpegProgress;
    s.info.progress = &s.progress;
    jpeg_mem_src(&s.info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&s.info, TRUE);
    size = {static_cast<int>(s.info.image_width), static_cast<int>(s.info.image_height)};
    if (!out || std::int64_t(size.width) * size.height > maxPixels) {
        jpeg_destroy_decompress(&s.info);
        return !out;
    }
    s.info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&s.info);
    out->width = static_cast<int>(s.info.output_width);
    out->height = static_cast<int>(s.info.output_height);
    const std::size_t stride = std::size_t(out->width) * 4;
    out->rgba.resize(stride * std::size_t(out->height));
    while (s.info.output_scanline < s.info.output_height) {
        JSAMPROW row = out->rgba.data() + stride * s.info.output_scanline;
        jpeg_read_scanlines(&s.info, &row, 1);
    }
    jpeg_finish_decompress(&s.info);
    jpeg_destroy_decompress(&s.info);
    return true;
}

} // namespace

bool JpegDecoder::isJpeg(std::string_view bytes)
{
    return bytes.substr(0, 3) == std::string_view("\xFF\xD8\xFF", 3);
}

std::optional<PictureSize> JpegDecoder::size(std::string_view bytes)
{
    JpegSession session;
    PictureSize size;
    if (!isJpeg(bytes) || !readJpeg(session, bytes, 0, size, nullptr))
        return std::nullopt;
    return size;
}

std::optional<DecodedPicture> JpegDecoder::decode(std::string_view bytes, std::int64_t maxPixels)
{
    JpegSession session;
    PictureSize size;
    DecodedPicture picture;
    if (!isJpeg(bytes) || !readJpeg(session, bytes, maxPixels, size, &picture))
        return std::nullopt;
    return picture;
}

} // namespace media
