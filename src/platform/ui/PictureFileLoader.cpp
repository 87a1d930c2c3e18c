/*
 * Decodes and shrinks picture files on a queue, then delivers them on the main run loop. load()
 * answers from memory when it can; otherwise it files the callback under the path and starts a
 * reading for the first request alone. Workers get copies of the settings and never touch State,
 * which is used on the main thread only and therefore needs no lock.
 */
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
        // Order is by delivery, and a later hit in cached() does not move a picture forward: with
        // two kept, c arriving before b, a drops a.
        memory.emplace_front(path, picture);
        while (memory.size() > kept) memory.pop_back();
    }
};

// At least one pixel and one kept picture, so a picture just delivered is not dropped at once.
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
    // A longer list means a reading of this file is already under way, and its delivery will serve
    // this callback too.
    if (waiting.size() > 1) return;
    std::weak_ptr<State> weak = state_;
    const int longestSide = state_->longestSide;
    const double scale = state_->scale;
    std::weak_ptr<fnd::RunLoop> loop = fnd::RunLoop::main();
    queue_->addOperation([weak, loop, path, longestSide, scale] {
        std::optional<Image> picture;
        if (auto frame = media::FrameDecoder::decodeFile(path)) {
            const Bitmap small = Bitmap{frame->width, frame->height, std::move(frame->pixels)}.shrunk(longestSide);
            picture = Image{};
            // The size is in points: 600 pixels at scale 2 give 300.
            picture->size = {small.width / scale, small.height / scale};
            picture->pixels = std::make_shared<const Bitmap>(small);
        }
        auto main = loop.lock();
        if (!main) return;
        main->post([weak, path, picture] {
            // Once the loader is gone the state is too, and the delivery is dropped without
            // calling back.
            auto state = weak.lock();
            if (!state) return;
            if (picture) state->keep(path, *picture);
            // The list is taken out and erased before the calls, so a callback may call load() for
            // the same path again. After a failed reading nothing is kept, and that call reads the
            // file anew.
            auto done = std::move(state->waiting[path]);
            state->waiting.erase(path);
            for (auto& call : done)
                if (call) call(picture);
        });
    });
}

} // namespace ui
