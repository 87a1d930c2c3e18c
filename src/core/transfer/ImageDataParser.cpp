/*
 * Decodes a picture reply in parse(), then moves to the main loop, where the bytes are stored
 * under the path that fits the user data and the parser finishes.
 */
#include "core/transfer/ImageDataParser.h"
#include "platform/foundation/StorageFolders.h"

#include "core/Book.h"
#include "core/MoreApplicationInfo.h"
#include "core/StoragePaths.h"
#include "core/transfer/EncodedImage.h"
#include "platform/foundation/AtomicFile.h"

#include <filesystem>

void ImageDataParser::parse()
{
    ImagePtr image = EncodedImage::decode(replyText(false));
    setResultObject(image);
    auto self = std::static_pointer_cast<ImageDataParser>(shared_from_this());
    // The captured shared pointer keeps the parser alive until the main loop runs this. A null
    // picture travels as an empty string, so the write is skipped but the parser still finishes.
    onMainLoop([self, image] { self->storeAndFinish(image ? image->bytes() : std::string()); });
}

void ImageDataParser::storeAndFinish(const std::string& bytes)
{
    if (!bytes.empty()) {
        std::optional<std::string> file;
        if (auto book = userData.object<Book>())
            file = EVGetPathWithType(EVPathTypeBookImage, std::shared_ptr<const Book>(book));
        else if (auto info = userData.object<MoreApplicationInfo>())
            file = EVGetPathWithType(EVPathTypeAppImage, std::shared_ptr<const MoreApplicationInfo>(info));
        if (file && !file->empty()) {
            fnd::StorageFolders::ensureFolder(std::filesystem::path(*file).parent_path());
            fnd::AtomicFile::write(*file, bytes);
        }
    }
    parserFinish();
}
