#include "platform/net/MultipartPost.h"

namespace net {

std::shared_ptr<MultipartPost> MultipartPost::start(std::string url,
                                                    std::vector<std::pair<std::string, std::string>> fields,
                                                    FilePart file, std::chrono::milliseconds idleTimeout,
                                                    Handlers handlers, std::shared_ptr<fnd::RunLoop> loop)
{
    auto post = std::make_shared<MultipartPost>(std::move(url), std::move(fields), std::move(file), idleTimeout,
                                                std::move(handlers), std::move(loop));
    post->launch();
    return post;
}

MultipartPost::MultipartPost(std::string url, std::vector<std::pair<std::string, std::string>> fields, FilePart file,
                             std::chrono::milliseconds idleTimeout, Handlers handlers,
                             std::shared_ptr<fnd::RunLoop> loop)
    : BackgroundTransfer(std::move(url), idleTimeout, std::move(loop)), fields_(std::move(fields)),
      file_(std::move(file)), handlers_(std::move(handlers))
{
}

curl_mime* MultipartPost::buildForm(CURL* easy) const
{
    curl_mime* form = curl_mime_init(easy);
    for (const auto& [name, value] : fields_) {
        curl_mimepart* part = curl_mime_addpart(form);
        curl_mime_name(part, name.c_str());
        curl_mime_data(part, value.data(), value.size());
    }
    curl_mimepart* part = curl_mime_addpart(form);
    curl_mime_name(part, file_.name.c_str());
    curl_mime_filename(part, file_.fileName.c_str());
    curl_mime_type(part, file_.contentType.c_str());
    curl_mime_data(part, file_.bytes.data(), file_.bytes.size());
    return form;
}

void MultipartPost::perform()
{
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

    const CURLcode code = curl_easy_perform(easy);
    long status = 0;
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
    if (line.rfind("HTTP/", 0) == 0) {
        // "HTTP/1.1 200 OK": the reason is what follows the code.
        const std::size_t code = line.find(' ');
        const std::size_t reason = code == std::string::npos ? std::string::npos : line.find(' ', code + 1);
        request->reason_ = reason == std::string::npos ? std::string() : line.substr(reason + 1);
        while (!request->reason_.empty() && (request->reason_.back() == '\r' || request->reason_.back() == '\n'))
            request->reason_.pop_back();
    }
    return size * count;
}

std::size_t MultipartPost::onBody(char* data, std::size_t size, std::size_t count, void* self)
{
    auto* request = static_cast<MultipartPost*>(self);
    if (request->isCancelled())
        return 0;
    request->post([request, piece = std::string(data, size * count)] {
        if (request->handlers_.received)
            request->handlers_.received(piece);
    });
    return size * count;
}

}  // namespace net
