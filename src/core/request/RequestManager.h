#pragma once

#include "core/request/DataParserDelegate.h"
#include "core/request/InfomationLoaderDelegate.h"
#include "core/request/RequestManagerDelegate.h"
#include "core/request/RequestParameters.h"
#include "core/request/RequestSchool.h"
#include "platform/foundation/OperationQueue.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AppInfo;
class Book;
class BookListCategoryParameter;
class BookListParameter;
class Lesson;
class MoreApplicationInfo;
class OtherHomeworkInfo;
class Result;
class Student;
class Word;
struct QuickLoginParam;
struct StudyGameResult;
namespace fnd {
class Configuration;
}
namespace net {
class HttpClient;
}

// The one client of the server protocol. Senders build a request's parameters, the manager
// wraps them in the envelope, fetches the reply, parses it on the parser queue, applies the
// type's side effects and broadcasts the outcome to every registered delegate in order of
// registration. Everything but the parsing runs on the main thread.
class RequestManager : public InfomationLoaderDelegate,
                       public DataParserDelegate,
                       public std::enable_shared_from_this<RequestManager> {
public:
    using Dictionary = RequestParameters::Dictionary;
    // Starts a plain file transfer (types 4, 14, 15, 16) at `url`; supplied by the file downloader.
    using FileTransferStarter = std::function<void(int type, const std::string& url, const RequestObject& userData)>;
    // Starts the recordings upload of a score report (type 32).
    using RecordingsUploadStarter = std::function<void(const std::shared_ptr<Result>& result)>;
    // Starts loading the media of the words a page added (types 45 and 46).
    using WordMediaPreloader = std::function<void(int type, const std::vector<std::shared_ptr<Word>>& words)>;
    // Shows an alert with one button; used when a recordings upload ends and no screen listens.
    using AlertPresenter = std::function<void(const std::string& title, const std::string& message, const std::string& button)>;
    // Stops work that runs outside the manager's own list: every running transfer, or the word-media preloads.
    using Canceller = std::function<void()>;

    static std::shared_ptr<RequestManager> sharedRequestManager();
    static void releaseInstance();

    RequestManager();
    ~RequestManager() override;

    // Registry.
    void addDelegate(const std::shared_ptr<RequestManagerDelegate>& delegate);
    void removeDelegate(const std::shared_ptr<RequestManagerDelegate>& delegate);
    void removeAllDelegate();
    std::size_t delegateCount() const { return delegates_.size(); }

    // Cancels every running request and transfer; none of them reports.
    void cancelAllRequests();
    // Cancels the running word-page requests (types 45 and 46) silently and stops the word-media preloads.
    void cancelAllTwoMinutesRequest();
    std::size_t runningRequestCount() const { return requestQueue_.size(); }

    static std::optional<std::string> requestNameWithType(int type);
    static std::string urlEncode(const std::string& text);

    // With a school, the request goes to that school's server with its domain code as "salt1";
    // without one, to the current account's school (or the central server, by type).
    void sendRequest(int type, const std::vector<std::string>& paramArray, RequestObject userData = {},
                     const std::optional<RequestSchool>& school = std::nullopt);

    // Outcomes.
    void requestFinishWithResult(const RequestObject& result, int type, const RequestObject& userData);
    void requestFinishWithError(const RequestErrorPtr& error, int type, const RequestObject& userData);
    void broadcastDownloadProgress(int type, double progress, const std::shared_ptr<FileDownloader>& downloader);
    // The recordings uploader's reports.
    void fileUploaderDidFinish(const std::shared_ptr<Result>& result);
    void fileUploaderDidFail(const std::shared_ptr<Result>& result, const RequestErrorPtr& error);
    void fileUploadingWithFileCount(const std::shared_ptr<Result>& result, std::int64_t count);

    // Collaborators that other parts of the core plug in.
    void setFileTransferStarter(FileTransferStarter starter) { fileTransferStarter_ = std::move(starter); }
    void setRecordingsUploadStarter(RecordingsUploadStarter starter) { recordingsUploadStarter_ = std::move(starter); }
    void setWordMediaPreloader(WordMediaPreloader preloader) { wordMediaPreloader_ = std::move(preloader); }
    void setAlertPresenter(AlertPresenter presenter) { alertPresenter_ = std::move(presenter); }
    void setTransferCanceller(Canceller canceller) { transferCanceller_ = std::move(canceller); }
    void setWordMediaCanceller(Canceller canceller) { wordMediaCanceller_ = std::move(canceller); }
    void setIdleTimeout(std::chrono::milliseconds timeout) { idleTimeout_ = timeout; }
    void setHttpClient(std::shared_ptr<net::HttpClient> client) { httpClient_ = std::move(client); }
    fnd::OperationQueue& parserQueue() { return parserQueue_; }
    std::int64_t currentStudyPage() const { return currentStudyPage_; }
    std::int64_t currentGamePage() const { return currentGamePage_; }
    void setCurrentStudyPage(std::int64_t page) { currentStudyPage_ = page; }
    void setCurrentGamePage(std::int64_t page) { currentGamePage_ = page; }

    // Books and lessons.
    void getBookList(const std::shared_ptr<BookListParameter>& parameter);
    void getExamList(std::int64_t examType);
    void getExamLessonList(std::int64_t bookId, std::int64_t examType);
    void downLoadBookImage(const std::shared_ptr<Book>& book);
    void getBookListCategory();
    void getBookListWithCategory(const std::shared_ptr<BookListCategoryParameter>& parameter);
    void getBookInfo(const std::shared_ptr<Book>& book);
    void downloadLessonPackage(const std::shared_ptr<Lesson>& lesson);
    void downloadLog2Zip(const std::shared_ptr<Lesson>& lesson);
    void downloadExamMP3(const std::shared_ptr<Lesson>& lesson);
    void downloadAppImage(const std::shared_ptr<MoreApplicationInfo>& info);
    // Account, device and school directory.
    void getNewVersion();
    void getRegister();
    void genMacAddress();
    void bindTelephonenNumber(const std::string& number);
    void getRecommend();
    void getBindInfo();
    void getReBind();
    void getSchool(std::int64_t cityId, std::int64_t districtId);
    void getCity(const std::string& province);
    void getDistrict(std::int64_t cityId);
    // The five account requests below may name the school they go to (see sendRequest).
    void getLogin(const std::shared_ptr<Student>& student, const std::optional<RequestSchool>& school = std::nullopt);
    void submitFeedback(const std::string& feedback, const std::string& phoneNumber, const std::string& phoneType);
    void getQuickRegister(const QuickLoginParam& param, const std::optional<RequestSchool>& school = std::nullopt);
    void getParentsPhoneByAlias(const std::shared_ptr<Student>& student,
                                const std::optional<RequestSchool>& school = std::nullopt);
    // The account the code is for (its reset, or binding the number to it) goes as added parameters; the reply's
    // "token" binds the code to this request, and the reset or binding that uses the code carries it.
    void sendSmsVerifyCode(const std::string& phoneNumber, const std::string& domainId, const std::string& userName,
                           const std::optional<RequestSchool>& school = std::nullopt);
    // The code the pupil typed and its request's token go as added parameters: a server that sends the code by SMS
    // itself checks them.
    void resetPassword(const std::string& domain, const std::string& userName, const std::string& newPassword,
                       const std::string& code, const std::string& codeToken,
                       const std::optional<RequestSchool>& school = std::nullopt);
    void modifyPassword(const std::string& domain, const std::string& userName, const std::string& password,
                        const std::string& userId, const std::string& newPassword);
    // The typed code, the account's password and the code's request token go as added parameters: the server
    // checks them.
    void bindParentsPhone(const std::string& userId, const std::string& phoneNumber, const std::string& code,
                          const std::string& password, const std::string& codeToken);
    // Homework, scores and tests.
    void getHomework();
    void getOtherHomework(std::int64_t page);
    void getCardExam(const std::shared_ptr<OtherHomeworkInfo>& homework);
    void submitCardAnswer(const std::shared_ptr<Result>& result);
    void getExamYCList(const Dictionary& dictionary);
    void getExamYCBookList(const Dictionary& dictionary);
    void getExamYCUrl(const Dictionary& dictionary);
    void getExamTestScore(const std::string& scoreId, RequestObject userData = {});
    // Word rounds and word notebook.
    void getPersonWordMess();
    void getWordLists();
    void loadStudyWordWithPage(const std::string& page);
    void loadGameWordWithPage(const std::string& page, const std::string& challengeId);
    void getWordRank(const std::string& type1, const std::string& type2, const std::string& page);
    void getPractiseMess();
    void getErrorWordMess();
    void getWrongWordWithErrorIDs(const std::string& errorIds);
    void getFinishGameResult(const StudyGameResult& result);
    // The user data comes back with the reply, so that a screen tells its own requests apart.
    void uploadNotepadWithWordIDs(const std::string& wordIds, RequestObject userData = {});
    void getNotepadWordMess(const std::string& page);
    void getMyFriendMess();
    void saveChallengeWithFriendID(const std::string& friendId, const std::string& msid);
    void getReviewWordResult(const std::string& wordIds, const std::string& reviewType, RequestObject userData = {});
    void saveInviteResult(const std::string& answer, const std::string& challengeId);
    void getTargetScore();
    // Friends, signature and invitations.
    void getLoginTaskWhithUserId(const std::string& userId);
    void moodSpitWithMoodContent(const std::string& content);
    void showClassesAndTeachers();
    // 63 and 66 carry `userData` (the friend asked about) back with their outcome.
    void addFriendWhitUserId(const std::string& friendId, RequestObject userData = {});
    void showMyFriends();
    void sendFlowers(const std::string& receiverId);
    void delFriend(const std::string& friendId, RequestObject userData = {});
    void getInviteResult(const std::string& answer, const std::string& challengeId);
    void getFriendByKey(const std::string& key);
    // Dubbing gallery: each takes the dictionary the gallery screens build.
    void dubbingDsListHistoryForPhone(const Dictionary& dictionary);
    void dubbingDsListMonthForPhone(const Dictionary& dictionary);
    void dsListNewestPageForPhone(const Dictionary& dictionary);
    void dubbingDsListBestForPhone(const Dictionary& dictionary);
    void queryHisVoiceForPhone(const Dictionary& dictionary);
    void querySameVoiceForPhone(const Dictionary& dictionary);
    void saveReplyMessageForPhone(const Dictionary& dictionary);
    void saveCommentsForPhone(const Dictionary& dictionary);
    void deleteDubbingMessageForPhone(const Dictionary& dictionary);
    void getReplaytoMessageForPhone(const Dictionary& dictionary);
    void getDubbingRecordMessageForPhone(const Dictionary& dictionary);
    // The same requests with `userData` handed back with their replies (the comment a reply, deletion or thread
    // concerns).
    void saveReplyMessageForPhone(const Dictionary& dictionary, RequestObject userData);
    void deleteDubbingMessageForPhone(const Dictionary& dictionary, RequestObject userData);
    void getReplaytoMessageForPhone(const Dictionary& dictionary, RequestObject userData);
    void ifHasPraiseTodayForPhone(const Dictionary& dictionary);
    // The same request with `userData` handed back with its reply (the praised work's id, say).
    void ifHasPraiseTodayForPhone(const Dictionary& dictionary, RequestObject userData);
    void findDubbingRecordForPhone(const Dictionary& dictionary);
    void dubbingShareForPhone(const Dictionary& dictionary);
    void findAllShareFriendForPhone(const Dictionary& dictionary);
    void dubbingTranscodingForPhone(const Dictionary& dictionary);

    // Loader and parser reports.
    void infomationLoaderDidFinish(const std::shared_ptr<InfomationLoader>& loader, const std::string& data) override;
    void infomationLoaderDidFail(const std::shared_ptr<InfomationLoader>& loader, const RequestErrorPtr& error) override;
    void parserDidFail(const std::shared_ptr<DataParser>& parser, const RequestErrorPtr& error) override;
    void parserDidFinish(const std::shared_ptr<DataParser>& parser, const RequestObject& result) override;

private:
    using DelegateList = std::vector<std::shared_ptr<RequestManagerDelegate>>;

    const AppInfo& appInfo() const;
    std::string addressFor(int type, const std::string& wireText, const std::optional<RequestSchool>& school) const;
    std::optional<std::string> fileAddressFor(int type, const RequestObject& userData) const;
    void startFileTransfer(int type, const std::string& url, const RequestObject& userData);
    void removeLoader(const std::shared_ptr<InfomationLoader>& loader);
    // Side effects of a successful request; false holds the broadcast back.
    bool applySideEffects(const RequestObject& result, int type, const RequestObject& userData);
    void fillWordRound(int type, const RequestObject& result);
    void broadcast(const std::function<void(RequestManagerDelegate&)>& call);
    void loadWordPage(int type, const std::string& page, RequestParameters parameters);
    void endRecordingsUpload(const std::function<void(RequestManagerDelegate&)>& report, const char* title,
                             const char* message);

    std::vector<std::shared_ptr<InfomationLoader>> requestQueue_;
    fnd::OperationQueue parserQueue_;
    DelegateList delegates_;
    int broadcastDepth_ = 0;
    DelegateList handleAddDelegates_;
    DelegateList handleRemoveDelegates_;
    std::int64_t currentStudyPage_ = 1;
    std::int64_t currentGamePage_ = 1;

    FileTransferStarter fileTransferStarter_;
    RecordingsUploadStarter recordingsUploadStarter_;
    WordMediaPreloader wordMediaPreloader_;
    AlertPresenter alertPresenter_;
    Canceller transferCanceller_;
    Canceller wordMediaCanceller_;
    std::chrono::milliseconds idleTimeout_;
    std::shared_ptr<net::HttpClient> httpClient_;
};
