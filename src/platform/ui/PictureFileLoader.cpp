#include "platform/ui/PictureFileLoader.h"

#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/FrameDecoder.h"

#include <algorithm>
#include <list>
#include <map>
#include <vector>

namespace ui {

struct PictureFileLoader::State {
    int longestSide;
    std::size_t kept;
    double scale;
    std::list<std::pair<std::string, Image>> memory;  // newest first
    std::map<std::string, std::vector<Done>> waiting;

    void keep(const std::string& path, const Image& picture)
    {
        memory.emplace_front(path, picture);
        while (memory.size() > kept) memory.pop_back();
    }
};

PictureFileLoader::PictureFileLoader(int longestSide, std::size_t kept, double scale)
    : state_(std::make_shared<State>(State{std::max(1, longestSide), std::max<std::size_t>(1, kept), scale, {}, {}})),
      queue_(std::make_unique<fnd::OperationQueue>("pictures", 2))
{
}

PictureFileLoader::~PictureFileLoader()
{
    queue_->cancelAllOperations();
}

std::optional<Image> PictureFileLoader::cached(const std::string& path) const
{
    for (const auto& [file, picture] : state_->memory)
        if (file == path) return picture;
    return std::nullopt;
}

void PictureFileLoader::load(const std::string& path, Done done)
{
    if (auto picture = cached(path)) {
        if (done) done(std::move(picture));
        return;
    }
    auto& waiting = state_->waiting[path];
    waiting.push_back(std::move(done));
    if (waiting.size() > 1) return;
    std::weak_ptr<State> weak = state_;
    const int longestSide = state_->longestSide;
    const double scale = state_->scale;
    std::weak_ptr<fnd::RunLoop> loop = fnd::RunLoop::main();
    queue_->addOperation([weak, loop, path, longestSide, scale] {
        std::optional<Image> picture;
        if (auto frame = media::FrameDecoder::decodeFile(path)) {
            const Bitmap small = shrunk(Bitmap{frame->width, frame->height, std::move(frame->pixels)}, longestSide);
            picture = Image{};
            picture->size = {small.width / scale, small.height / scale};
            picture->pixels = std::make_shared<const Bitmap>(small);
        }
        auto main = loop.lock();
        if (!main) return;
        main->post([weak, path, picture] {
            auto state = weak.lock();
            if (!state) return;
            if (picture) state->keep(path, *picture);
            auto done = std::move(state->waiting[path]);
            state->waiting.erase(path);
            for (auto& call : done)
                if (call) call(picture);
        });
    });
}

Bitmap PictureFileLoader::shrunk(const Bitmap& bitmap, int longestSide)
{
    const int longer = std::max(bitmap.width, bitmap.height);
    const int step = (longer + longestSide - 1) / std::max(1, longestSide);
    if (step <= 1) return bitmap;
    Bitmap out{std::max(1, bitmap.width / step), std::max(1, bitmap.height / step), {}};
    out.bgra.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // The block of the source, cut at its edges (a side shorter than the step).
            const int right = std::min(bitmap.width, (x + 1) * step), bottom = std::min(bitmap.height, (y + 1) * step);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y * step; sy < bottom; ++sy)
                for (int sx = x * step; sx < right; ++sx) {
                    const std::size_t at = bitmap.offset(sx, sy);
                    for (int c = 0; c < 4; ++c) sum[c] += bitmap.bgra[at + c];
                }
            const unsigned count = unsigned((right - x * step) * (bottom - y * step));
            const std::size_t to = out.offset(x, y);
            for (int c = 0; c < 4; ++c) out.bgra[to + c] = static_cast<std::uint8_t>(sum[c] / count);
        }
    return out;
}

} // namespace ui
