/*
 * Builds a libcurl form from the given parts, sends it with one blocking call and turns what
 * libcurl reports into tasks for the caller's loop. Both start overloads end in the same list of
 * parts. While curl_easy_perform runs, the static callbacks work on the transfer thread: onHeader
 * keeps the reason text, while onBody and onProgress post pieces and percentages and stop the
 * transfer after a cancel. The ending is posted once that call has returned.
 */
#include "platform/net/MultipartPost.h"

#include <algorithm>

namespace net {

MultipartPost::Part MultipartPost::Part::field(std::string name, std::string value)
{
    return Part{std::move(name), std::move(value), {}, {}, {}};
}

MultipartPost::Part MultipartPost::Part::fileFromPath(std::string name, std::string fileName, std::string contentType,
                                                      std::filesystem::path path)
{
    return Part{std::move(name), {}, std::move(fileName), std::move(contentType), std::move(path)};
}

std::shared_ptr<MultipartPost> MultipartPost::start(std::string url,
                                                    std::vector<std::pair<std::string, std::string>> fields,
                                                    FilePart file, std::chrono::milliseconds idleTimeout,
                                                    Handlers handlers, std::shared_ptr<fnd::RunLoop> loop)
{
    std::vector<Part> parts;
    for (auto& [name, value] : fields)
        parts.push_back(Part::field(std::move(name), std::move(value)));
    // The bytes go into data and the path stays empty, which makes buildForm take this part from
    // memory.
    parts.push_back(Part{std::move(file.name), std::move(file.bytes), std::move(file.fileName),
                         std::move(file.contentType), {}});
    return start(std::move(url), std::move(parts), idleTimeout, std::move(handlers), std::move(loop));
}

std::shared_ptr<MultipartPost> MultipartPost::start(std::string url, std::vector<Part> parts,
                                                    std::chrono::milliseconds idleTimeout, Handlers handlers,
                                                    std::shared_ptr<fnd::RunLoop> loop)
{
    auto post = std::make_shared<MultipartPost>(std::move(url), std::move(parts), idleTimeout, std::move(handlers),
                                                std::move(loop));
    // Launched here, not in a constructor: a thread that reached perform() earlier could find
    // parts_ and handlers_ not yet constructed.
    post->launch();
    return post;
}

MultipartPost::MultipartPost(std::string url, std::vector<Part> parts, std::chrono::milliseconds idleTimeout,
                             Handlers handlers, std::shared_ptr<fnd::RunLoop> loop)
    : BackgroundTransfer(std::move(url), idleTimeout, std::move(loop)), parts_(std::move(parts)),
      handlers_(std::move(handlers))
{
}

curl_mime* MultipartPost::buildForm(CURL* easy) const
{
    curl_mime* form = curl_mime_init(easy);
    for (const auto& source : parts_) {
        curl_mimepart* part = curl_mime_addpart(form);
        curl_mime_name(part, source.name.c_str());
        // A path wins over data. curl_mime_filedata also sets a file name from the path, so the
        // part's own name has to be set after it. curl_mime_data copies the bytes and is given
        // their length, so zero bytes survive.
        if (!source.path.empty())
            curl_mime_filedata(part, source.path.c_str());  // streamed while sending
        else
            curl_mime_data(part, source.data.data(), source.data.size());
        if (source.isFile()) {
            curl_mime_filename(part, source.fileName.c_str());
            curl_mime_type(part, source.contentType.c_str());
        }
    }
    return form;
}

void MultipartPost::perform()
{
    // An empty Expect header stops libcurl from asking for a 100-continue and waiting for it
    // before sending the body.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    CURL* easy = makeEasy(headers);
    if (!easy) {
        curl_slist_free_all(headers);
        post([this] { if (handlers_.failed) handlers_.failed({HttpError::Kind::Other, 0, "cannot create a transfer"}); });
        return;
    }
    curl_mime* form = buildForm(easy);
    curl_easy_setopt(easy, CURLOPT_MIMEPOST, form);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &MultipartPost::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &MultipartPost::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &MultipartPost::onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);

    const CURLcode code = curl_easy_perform(easy);
    long status = 0;
    // The status must be read while the handle exists; the form and header list are freed after
    // the handle that refers to them.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(easy);
    curl_mime_free(form);
    curl_slist_free_all(headers);

    if (code != CURLE_OK) {
        post([this, error = errorFor(code)] { if (handlers_.failed) handlers_.failed(error); });
        return;
    }
    post([this, status, reason = reason_] { if (handlers_.finished) handlers_.finished(status, reason); });
}

std::size_t MultipartPost::onHeader(char* data, std::size_t size, std::size_t count, void* self)
{
    auto* request = static_cast<MultipartPost*>(self);
    std::string line(data, size * count);
    // Each status line overwrites the last, so the reason of an interim answer does not outlive
    // the final one.
    if (line.rfind("HTTP/", 0) == 0) {
        // "HTTP/1.1 200 OK": the reason is what follows the code.
        const std::size_t code = line.find(' ');
        // In "HTTP/1.1 404 Not Found" the spaces at 8 and 12 put the reason at 13; without a
        // second space it is empty.
        const std::size_t reason = code == std::string::npos ? std::string::npos : line.find(' ', code + 1);
        request->reason_ = reason == std::string::npos ? std::string() : line.substr(reason + 1);
        while (!request->reason_.empty() && (request->reason_.back() == '\r' || request->reason_.back() == '\n'))
            request->reason_.pop_back();
    }
    return size * count;
}

int MultipartPost::onProgress(void* self, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploaded)
{
    auto* request = static_cast<MultipartPost*>(self);
    // A non-zero return makes libcurl abort the transfer.
    if (request->isCancelled())
        return 1;
    if (uploadTotal <= 0 || !request->handlers_.uploadProgress)
        return 0;
    // Whole percents only, so a large body does not flood the loop.
    const int percent = static_cast<int>(std::min<curl_off_t>(100, uploaded * 100 / uploadTotal));
    // Starting from -1 lets 0 percent through once. With 1500 of 4000 bytes sent, percent is 37
    // and 0.37 is posted; nothing more follows until 1520 bytes make it 38.
    if (percent > request->reportedPercent_) {
        request->reportedPercent_ = percent;
        request->post([request, percent] { request->handlers_.uploadProgress(percent / 100.0); });
    }
    return 0;
}

std::size_t MultipartPost::onBody(char* data, std::size_t size, std::size_t count, void* self)
{
    auto* request = static_cast<MultipartPost*>(self);
    if (request->isCancelled())
        return 0;
    // The piece is copied because libcurl's buffer is valid only during this call. Pieces can end
    // anywhere, even inside a multi-byte character.
    request->post([request, piece = std::string(data, size * count)] {
        if (request->handlers_.received)
            request->handlers_.received(piece);
    });
    return size * count;
}

}  // namespace net
