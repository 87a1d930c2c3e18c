/*
 * Sends the app's requests and tells the registered delegates how they ended. `sendRequest` hands
 * file downloads to a pluggable starter and gives other requests to an `InfomationLoader`, whose
 * reply is parsed on the parser queue; the parsed result first updates shared app state in
 * `applySideEffects` and is then broadcast. A score report is the exception: its broadcast waits
 * until the recordings upload reports back. The delegate and loader lists have no lock of their
 * own, so the calls that touch them belong on one thread.
 */
#include "core/request/RequestManager.h"

#include "core/AppInfo.h"
#include "core/AppSetting.h"
#include "core/Book.h"
#include "core/BookCategory.h"
#include "core/DataSource.h"
#include "core/Lesson.h"
#include "core/MoreApplicationInfo.h"
#include "core/Result.h"
#include "core/request/DataParser.h"
#include "core/request/InfomationLoader.h"
#include "core/request/RequestCatalogue.h"
#include "core/request/RequestEnvelope.h"
#include "core/request/RequestType.h"
#include "core/transfer/EVImageCache.h"
#include "core/transfer/EncodedImage.h"
#include "core/vocabulary/TwoMinutesInfo.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Log.h"
#include "platform/net/HttpClient.h"

#include <algorithm>
#include <mutex>

namespace {

// Guards only the `instance` pointer, not the manager's members.
std::mutex instanceMutex;
std::shared_ptr<RequestManager> instance;

const char* const kTag = "RequestManager";

bool contains(const std::vector<std::shared_ptr<RequestManagerDelegate>>& list,
              const std::shared_ptr<RequestManagerDelegate>& delegate)
{
    return std::find(list.begin(), list.end(), delegate) != list.end();
}

// Read from the configuration on each call and not cached.
std::string centralHost()
{
    return fnd::Configuration::shared()->string("servers.central");
}

}  // namespace

// Creates the manager on first use, or again after `releaseInstance`. It must be owned by a
// shared_ptr, because loaders and parsers are handed `weak_from_this()`.
std::shared_ptr<RequestManager> RequestManager::sharedRequestManager()
{
    std::lock_guard lock(instanceMutex);
    if (!instance)
        instance = std::make_shared<RequestManager>();
    return instance;
}

// Drops only this reference. Code that still holds the old manager keeps it alive, while the next
// `sharedRequestManager` call makes a new one with no delegates.
void RequestManager::releaseInstance()
{
    std::lock_guard lock(instanceMutex);
    instance.reset();
}

RequestManager::RequestManager()
    : parserQueue_("parser"), idleTimeout_(InfomationLoader::kDefaultIdleTimeout)
{
}

RequestManager::~RequestManager()
{
    cancelAllRequests();
}

// Registry --------------------------------------------------------------------------------

void RequestManager::addDelegate(const std::shared_ptr<RequestManagerDelegate>& delegate)
{
    // Null and repeated delegates are ignored, including one still waiting to join. The list holds
    // shared_ptrs, so a delegate stays alive until it is removed. One added during a broadcast
    // hears only later ones.
    if (!delegate || contains(delegates_, delegate) || contains(handleAddDelegates_, delegate))
        return;
    (broadcastDepth_ > 0 ? handleAddDelegates_ : delegates_).push_back(delegate);
}

void RequestManager::removeDelegate(const std::shared_ptr<RequestManagerDelegate>& delegate)
{
    if (!delegate)
        return;
    // During a broadcast the removal is only noted, so a delegate not yet reached in the current
    // walk is still called once more.
    if (broadcastDepth_ > 0) {
        handleRemoveDelegates_.push_back(delegate);
        return;
    }
    delegates_.erase(std::remove(delegates_.begin(), delegates_.end(), delegate), delegates_.end());
}

void RequestManager::removeAllDelegate()
{
    if (broadcastDepth_ > 0) {
        // Notes the delegates listed now. Those waiting to be added are not among them and join
        // when the broadcast ends.
        handleRemoveDelegates_.insert(handleRemoveDelegates_.end(), delegates_.begin(), delegates_.end());
        return;
    }
    delegates_.clear();
}

// Calls each delegate in order of registration. A delegate may add, remove or send from inside its
// callback, and even set off another broadcast; `broadcastDepth_` counts how many walks are open.
void RequestManager::broadcast(const std::function<void(RequestManagerDelegate&)>& call)
{
    ++broadcastDepth_;
    // The list does not change during the walk: changes wait for the end of the outermost one.
    for (const auto& delegate : delegates_)
        call(*delegate);
    // With one broadcast inside another the depth goes 1, 2, 1, 0. The inner one returns here at
    // 1, because the outer loop is still walking the list, and only the outer one applies the
    // waiting changes.
    if (--broadcastDepth_ > 0)
        return;
    for (auto& delegate : handleAddDelegates_)
        if (!contains(delegates_, delegate))
            delegates_.push_back(std::move(delegate));
    handleAddDelegates_.clear();
    // Removals come after additions, so a delegate both added and removed during the walk ends up
    // out of the list.
    for (const auto& delegate : handleRemoveDelegates_)
        delegates_.erase(std::remove(delegates_.begin(), delegates_.end(), delegate), delegates_.end());
    handleRemoveDelegates_.clear();
}

// Sending ---------------------------------------------------------------------------------

std::optional<std::string> RequestManager::requestNameWithType(int type)
{
    return RequestCatalogue::actionName(type);
}

// Percent-encodes every byte except letters, digits and "-_.~". A space becomes "%20", and a UTF-8
// character is escaped byte by byte, so "é" gives "%C3%A9".
std::string RequestManager::urlEncode(const std::string& text)
{
    static const std::string reserved = ":/?#[]@!$'()*+,;=";
    std::string out;
    // Unsigned, so bytes from 0x80 up do not turn negative and index outside `hex`.
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
            continue;
        }
        static const char* hex = "0123456789ABCDEF";
        out += '%';
        // High half first: '/' is 0x2F, giving '2' and then 'F'.
        out += hex[c >> 4];
        out += hex[c & 0xF];
    }
    return out;
}

const AppInfo& RequestManager::appInfo() const
{
    return *DataSource::sharedDataSource()->appInfo();
}

// Central types use the configured host plus "/estore"; the rest use the given school's base or,
// without one, the account's. The path is appended directly, so a base should not end in a slash.
// `wireText` must be Base64 already, as `queryValue` escapes only the three special characters of
// that alphabet.
std::string RequestManager::addressFor(int type, const std::string& wireText,
                                       const std::optional<RequestSchool>& school) const
{
    const std::string schoolBase = school ? school->baseUrl : appInfo().schoolUrl;
    const std::string base = RequestCatalogue::isCentral(type) ? centralHost() + "/estore" : schoolBase;
    return base + "/webinterface/webcall.action?msg=" + RequestEnvelope::queryValue(wireText);
}

// Finds the address of a plain file from the object in the user data: a Book for the cover image,
// a Lesson otherwise. Lesson 42 has its log at "/wavMetaLog/42.zip" on the central host. Gives
// nullopt when the user data holds no such object.
std::optional<std::string> RequestManager::fileAddressFor(int type, const RequestObject& userData) const
{
    if (type == kRequestTypeDownLoadBookImage) {
        auto book = userData.object<Book>();
        return book ? std::optional(fnd::Configuration::shared()->string("servers.imageHost") + book->imageSrc) : std::nullopt;
    }
    auto lesson = userData.object<Lesson>();
    if (!lesson)
        return std::nullopt;
    if (type == kRequestTypeDownloadLog2Zip)
        return centralHost() + "/wavMetaLog/" + std::to_string(lesson->lessonId) + ".zip";
    return lesson->mp3Url;
}

// Takes one of three ways: a plain file with its own address, a file fetched through an enveloped
// address, or an enveloped request with a reply to parse. The parameters are sent as a bare list
// without names, so their order matters; plain files ignore them.
void RequestManager::sendRequest(int type, const std::vector<std::string>& paramArray, RequestObject userData,
                                 const std::optional<RequestSchool>& school)
{
    if (type == kRequestTypeDownLoadBookImage || type == kRequestTypeDownloadLog2Zip || type == kRequestTypeDownloadExamMP3) {
        std::optional<std::string> url = fileAddressFor(type, userData);
        if (!url) {
            // The delegates are told before `sendRequest` returns, with a null error.
            requestFinishWithError(nullptr, type, userData);
            return;
        }
        startFileTransfer(type, *url, userData);
        return;
    }
    std::optional<std::string> action;
    if (type == kRequestTypeMultiScore) {
        action = RequestCatalogue::kMultiScoreAction;
        // From here on the request is a score report in every respect but its action name: parser,
        // side effects and the type that delegates see are those of kRequestTypeRecordScore.
        type = kRequestTypeRecordScore;
    } else {
        action = requestNameWithType(type);
    }
    const nlohmann::json envelope = RequestEnvelope::build(action.value_or(std::string()), paramArray, appInfo(),
                                                           *fnd::Configuration::shared(), school);
    const std::string url = addressFor(type, RequestEnvelope::wireText(envelope), school);
    // Has an envelope like other requests, but its reply is a file and so bypasses the loader and
    // parser.
    if (type == kRequestTypeDownloadEncryptedById) {
        startFileTransfer(type, url, userData);
        return;
    }
    auto loader = std::make_shared<InfomationLoader>(weak_from_this(), url, type, httpClient_);
    loader->userData = std::move(userData);
    loader->setIdleTimeout(idleTimeout_);
    // Queued before `start()`, so that a report arriving during the start finds the loader in the
    // list and can remove it.
    requestQueue_.push_back(loader);
    loader->start();
}

// The starter is optional. Without one the transfer fails at once as Unavailable, so delegates
// still get an answer.
void RequestManager::startFileTransfer(int type, const std::string& url, const RequestObject& userData)
{
    if (fileTransferStarter_) {
        fileTransferStarter_(type, url, userData);
        return;
    }
    requestFinishWithError(std::make_shared<RequestError>(RequestError{
                               RequestError::Kind::Unavailable, 0, "file transfers are not available"}),
                           type, userData);
}

// Stops the loaders and, through the hook, the file transfers. Replies already handed to the
// parser queue are not withdrawn and can still be broadcast.
void RequestManager::cancelAllRequests()
{
    for (const auto& loader : requestQueue_)
        loader->cancel();
    requestQueue_.clear();
    if (transferCanceller_)
        transferCanceller_();
}

void RequestManager::cancelAllTwoMinutesRequest()
{
    const auto isWordPage = [](const std::shared_ptr<InfomationLoader>& loader) {
        return loader->requestType() == kRequestTypeGetStudyWordsMess ||
               loader->requestType() == kRequestTypeGetGameWordsMess;
    };
    // Cancels first and erases afterwards: erasing alone would drop the loaders from the list
    // without stopping them. Other requests stay queued.
    for (const auto& loader : requestQueue_)
        if (isWordPage(loader))
            loader->cancel();
    std::erase_if(requestQueue_, isWordPage);
    if (wordMediaCanceller_)
        wordMediaCanceller_();
}

void RequestManager::removeLoader(const std::shared_ptr<InfomationLoader>& loader)
{
    // Does nothing if the loader has already left the list, for example after a cancel.
    requestQueue_.erase(std::remove(requestQueue_.begin(), requestQueue_.end(), loader), requestQueue_.end());
}

// Loader and parser reports ---------------------------------------------------------------

void RequestManager::infomationLoaderDidFinish(const std::shared_ptr<InfomationLoader>& loader, const std::string& data)
{
    std::shared_ptr<DataParser> parser = DataParser::parserWithData(data, loader->requestType(), weak_from_this());
    // Set before the parser is queued, since `parse` may read it on the queue, as the score
    // report's parser does.
    parser->userData = loader->userData;
    // The captured pointer keeps the parser alive until it has run; the loader is no longer needed
    // and leaves the list.
    parserQueue_.addOperation([parser](const fnd::Operation&) { parser->main(); });
    removeLoader(loader);
}

void RequestManager::infomationLoaderDidFail(const std::shared_ptr<InfomationLoader>& loader, const RequestErrorPtr& error)
{
    // A failed load has nothing to parse and goes straight to the delegates with the loader's own
    // type and user data.
    requestFinishWithError(error, loader->requestType(), loader->userData);
    removeLoader(loader);
}

void RequestManager::parserDidFinish(const std::shared_ptr<DataParser>& parser, const RequestObject& result)
{
    requestFinishWithResult(result, parser->requestType(), parser->userData);
}

void RequestManager::parserDidFail(const std::shared_ptr<DataParser>& parser, const RequestErrorPtr& error)
{
    requestFinishWithError(error, parser->requestType(), parser->userData);
}

// Dispatch --------------------------------------------------------------------------------

void RequestManager::requestFinishWithResult(const RequestObject& result, int type, const RequestObject& userData)
{
    // Runs before the broadcast, so delegates already find the shared state updated. False means
    // that the news is to come later by another way.
    if (!applySideEffects(result, type, userData))
        return;
    broadcast([&](RequestManagerDelegate& delegate) { delegate.requestTypeDidFinish(type, result, userData); });
}

void RequestManager::requestFinishWithError(const RequestErrorPtr& error, int type, const RequestObject& userData)
{
    broadcast([&](RequestManagerDelegate& delegate) { delegate.requestTypeDidFailWithError(type, error, userData); });
    fnd::Log::debug(kTag, "**----" + std::to_string(type) + "+++++");
}

// Stores what a result changes outside the request layer and returns whether to broadcast it now.
// Results or user data of an unexpected kind are skipped without failing the request.
bool RequestManager::applySideEffects(const RequestObject& result, int type, const RequestObject& userData)
{
    switch (type) {
    case kRequestTypeGetBookType:
        if (auto categories = result.object<std::vector<std::shared_ptr<BookCategory>>>())
            DataSource::sharedDataSource()->appSetting()->allBookCategory = *categories;
        return true;
    case kRequestTypeBoundPhoneNum:
        if (const std::string* number = result.text())
            DataSource::sharedDataSource()->bindTelephoneNumber = *number;
        return true;
    case kRequestTypeDownloadImg:
        // Cached only when both the image and the info that supplies its key are present.
        if (auto image = result.object<const EncodedImage>()) {
            if (auto info = userData.object<MoreApplicationInfo>())
                EVImageCache::sharedImageCache()->addImage(image, info->appImageKey);
        }
        return true;
    case kRequestTypeRecordScore:
        if (auto record = userData.object<Result>()) {
            // Kept at once: a crash during the recordings upload must not send the score again.
            record->isScoreResultUpload = true;
            DataSource::sharedDataSource()->saveUserBooks();
            if (recordingsUploadStarter_)
                recordingsUploadStarter_(record);
        }
        // Delegates hear of this type from `fileUploaderDidFinish` or `fileUploaderDidFail`.
        // kRequestTypeListenScore2 shares the parser but not this case, so it is broadcast at
        // once.
        return false;
    case kRequestTypeGetStudyWordsMess:
    case kRequestTypeGetGameWordsMess:
        fillWordRound(type, result);
        return true;
    case kRequestTypeGetFinishGameResult:
        if (const nlohmann::json* reply = result.json(); reply && reply->is_object() && reply->contains("msid")) {
            const nlohmann::json& msid = (*reply)["msid"];
            // `dump()` turns a number 17 into "17", but would put quotes around a string, so
            // strings are taken directly.
            TwoMinutesInfo::sharedInstance()->msid = msid.is_string() ? msid.get<std::string>() : msid.dump();
        }
        return true;
    case kRequestTypeGetExamYCList:
        fnd::Log::debug(kTag, "kRequestTypeGetExamYCList");
        return true;
    case kRequestTypeGetExamYCBookList:
        fnd::Log::debug(kTag, "kRequestTypeGetExamYCBookList");
        return true;
    default:
        return true;
    }
}

namespace {

// A round can ask the word: it has four options and one of them is the English word.
bool isUsable(const Word& word)
{
    const auto& options = word.options;
    // The size test must come first, as `begin() + 4` needs four elements. Only the first four
    // options count: a match in fifth place does not make the word usable.
    return options.size() >= 4 && std::find(options.begin(), options.begin() + 4, word.wordEN) != options.begin() + 4;
}

}  // namespace

// Appends one page of words to the current round and records how the page turned out. The flags
// are set after the words are in place.
void RequestManager::fillWordRound(int type, const RequestObject& result)
{
    auto info = TwoMinutesInfo::sharedInstance();
    std::vector<std::shared_ptr<Word>> added;
    // Stays true for a reply that is not an array, which therefore ends the list like an empty
    // page.
    bool emptyPage = true;
    if (const nlohmann::json* reply = result.json(); reply && reply->is_array()) {
        // Judged by what the server sent, not by what is kept: three words that are all unusable
        // add nothing, yet count as a received page and do not complete the list.
        emptyPage = reply->empty();
        for (const nlohmann::json& item : *reply) {
            auto word = std::make_shared<Word>(Word::fromDictionary(item));
            if (isUsable(*word))  // a word no option answers would hold the round on it
                added.push_back(word);
        }
    }
    info->wordsArray.insert(info->wordsArray.end(), added.begin(), added.end());
    info->isWordCompleted = emptyPage ? TwoMinutesInfo::PageEmpty : TwoMinutesInfo::PageReceived;
    if (emptyPage)
        info->isListCompleted = true;
    // Gets only the words just added, possibly none.
    if (wordMediaPreloader_)
        wordMediaPreloader_(type, added);
}

// The recordings uploader's reports ---------------------------------------------------------

void RequestManager::fileUploaderDidFinish(const std::shared_ptr<Result>& result)
{
    // The same record serves as result and as user data, so delegates see the score report finish
    // as one request, although it took two stages.
    const RequestObject record(result);
    endRecordingsUpload(
        [&](RequestManagerDelegate& delegate) { delegate.requestTypeDidFinish(kRequestTypeRecordScore, record, record); },
        "成功", "恭喜上传成功!");
}

void RequestManager::fileUploaderDidFail(const std::shared_ptr<Result>& result, const RequestErrorPtr& error)
{
    const RequestObject record(result);
    endRecordingsUpload(
        [&](RequestManagerDelegate& delegate) {
            // Reported under the score report's type, though the score itself was accepted earlier
            // and only the recordings failed.
            delegate.requestTypeDidFailWithError(kRequestTypeRecordScore, error, record);
        },
        "提示", "上传成绩失败,请检查网络并且在我的成绩界面重新点上传按钮进行上传!");
}

// Ends an upload either way. `title` and `message` are used only for the alert; `report` is called
// before this returns, so it may capture the caller's locals by reference.
void RequestManager::endRecordingsUpload(const std::function<void(RequestManagerDelegate&)>& report,
                                         const char* title, const char* message)
{
    // The alert stands in for the delegates when none is registered; otherwise they are left to
    // tell the user.
    if (delegates_.empty()) {
        if (alertPresenter_)
            alertPresenter_(title, message, "确定");
    } else {
        broadcast(report);
    }
    // Saved whether the upload succeeded or failed, and after the delegates have run.
    DataSource::sharedDataSource()->saveUserBooks();
}

void RequestManager::fileUploadingWithFileCount(const std::shared_ptr<Result>& result, std::int64_t count)
{
    // Progress goes through `broadcast` too, so a delegate may unregister from inside this
    // callback.
    broadcast([&](RequestManagerDelegate& delegate) {
        delegate.requestTypeUpLoading(kRequestTypeRecordScore, count, result);
    });
}

void RequestManager::broadcastDownloadProgress(int type, double progress, const std::shared_ptr<FileDownloader>& downloader)
{
    broadcast([&](RequestManagerDelegate& delegate) { delegate.requestTypeRefreshProgress(type, progress, downloader); });
}
