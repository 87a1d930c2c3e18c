// The school server under clients that dribble, stall or send what is not a well-formed request.
#include "ServerProcess.h"
#include "SiteFixture.h"

#include "platform/foundation/Configuration.h"
#include "schoolserver/HomeworkSite.h"
#include "schoolserver/UploadReceiver.h"
#include "support/TestPaths.h"

#include <atomic>
#include <fstream>
#include <future>
#include <memory>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace server_load_test {

namespace fs = std::filesystem;

// A plain TCP connection to 127.0.0.1:port; closed when it goes.
class RawClient {
public:
    explicit RawClient(int port) : socket_(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        timeval wait{10, 0};
        ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    }
    ~RawClient() { ::close(socket_); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return connected_; }
    bool send(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }
    // Everything until the server closes the connection (or ten seconds pass without a byte).
    std::string readAll()
    {
        std::string text;
        char buffer[4096];
        for (ssize_t got; (got = ::recv(socket_, buffer, sizeof buffer, 0)) > 0;)
            text.append(buffer, static_cast<std::size_t>(got));
        return text;
    }

private:
    int socket_;
    bool connected_ = false;
};

std::string envelopeQuery(const std::string& json)
{
    return "/webinterface/webcall.action?msg=" + RequestEnvelope::queryValue(fnd::Base64::encode(json));
}

class ServerLoadTest : public SiteFixture {
protected:
    ServerLoadTest()
    {
        fs::create_directories(data / "webcall");
        std::ofstream(data / "webcall" / "getWordLists.json") << "{'lists':[]}";
        start();
    }
};

// Nine clients that send one byte every half second hold a worker each; the requests beside them
// are answered as usual.
TEST_F(ServerLoadTest, SlowClientsDoNotStallTheOthers)
{
    std::atomic<bool> done{false};
    std::vector<std::thread> slow;
    for (int i = 0; i < 9; ++i)
        slow.emplace_back([&] {
            RawClient client(server.port());
            const std::string request = "GET /webinterface/webcall.action?msg=" + std::string(200, 'a');
            for (std::size_t at = 0; at < request.size() && !done; ++at) {
                if (!client.send(request.substr(at, 1)))
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            }
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the slow ones are connected first
    for (int i = 0; i < 10; ++i) {
        int status = 0;
        webcall("getWordLists", {}, &status);
        EXPECT_EQ(status, 200) << "request " << i;
    }
    done = true;
    for (std::thread& thread : slow)
        thread.join();
}

// Three hundred clients, more than the pool's workers, dribble one byte of their request every 200 ms, some 20 s
// for the whole request; a request beside them is answered while they still dribble, as the slowest of them are
// dropped (without that, it would wait for a worker until a slow request ended).
TEST_F(ServerLoadTest, AProbeIsServedWhileThreeHundredSlowClientsHangOn)
{
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 300; ++i) {
        slow.push_back(std::make_unique<RawClient>(server.port()));
        ASSERT_TRUE(slow.back()->connected());
        slow.back()->send("G");
    }
    std::atomic<bool> done{false}, dribbled{false};
    std::thread dribble([&] {
        const std::string rest = "ET /webinterface/webcall.action?msg=" + std::string(100, 'a');
        for (std::size_t at = 0; at < rest.size() && !done; ++at) {
            for (auto& client : slow)
                client->send(rest.substr(at, 1));
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        dribbled = !done;
    });
    // Every worker busy with a slow one, each past the grace a reader has before it may be cut.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    int status = 0;
    webcall("getWordLists", {}, &status);
    EXPECT_EQ(status, 200);
    EXPECT_FALSE(dribbled) << "answered only once the slow clients had sent their whole requests";
    done = true;
    dribble.join();
}

// A client that keeps sending, but never finishes its request, is dropped at the request's deadline.
TEST_F(ServerLoadTest, ARequestThatNeverEndsIsDroppedAtItsDeadline)
{
    server.setRequestDeadline(std::chrono::milliseconds(800));
    RawClient client(server.port());
    ASSERT_TRUE(client.connected());
    std::atomic<bool> done{false}, dribbled{false};
    std::thread dribble([&] {
        const std::string request = "GET /webinterface/webcall.action?msg=" + std::string(200, 'a');
        for (std::size_t at = 0; at < request.size() && !done; ++at) {
            client.send(request.substr(at, 1));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        dribbled = !done;
    });
    const auto start = std::chrono::steady_clock::now();
    const std::string answer = client.readAll();  // until the server closes the connection
    const auto took = std::chrono::steady_clock::now() - start;
    done = true;
    dribble.join();
    EXPECT_EQ(answer.find("200 OK"), std::string::npos) << answer;
    EXPECT_GE(took, std::chrono::milliseconds(700));
    EXPECT_FALSE(dribbled) << "dropped only once the whole request had come, after some ten seconds of dribble";
}

TEST_F(ServerLoadTest, AClientWhoseFirstByteComesLateIsServed)
{
    RawClient client(server.port());
    ASSERT_TRUE(client.connected());
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(client.send("GET /nothing-here HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
    EXPECT_EQ(client.readAll().rfind("HTTP/1.1 404", 0), 0u);
}

// What is not a well-formed request gets 400 and says why; none gets an empty 500 or a 413.
TEST_F(ServerLoadTest, MalformedRequestsGet400WithAReason)
{
    httplib::Client client("127.0.0.1", server.port());
    auto multipart = client.Post(schoolserver::DataSite::kUploadPath,
                                 "--xyz\r\nContent-Disposition: form-data; name=\"index\"\r\n\r\n1\r\n--x",
                                 "multipart/form-data; boundary=xyz");
    ASSERT_TRUE(multipart);
    EXPECT_EQ(multipart->status, 400);
    EXPECT_NE(multipart->body.find("multipart"), std::string::npos) << multipart->body;

    auto action = client.Get(envelopeQuery("{'action':5,'paras':[]}"));
    ASSERT_TRUE(action);
    EXPECT_EQ(action->status, 400);
    EXPECT_EQ(action->body, "the action is not a text");

    httplib::MultipartFormDataItems items = {{"filename", "t\xff\xfe.zip", "", ""},
                                             {"file", "answers", "t1.zip", "application/zip"}};
    auto field = client.Post(schoolserver::HomeworkSite::kExamScorePath, items);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->status, 400);
    EXPECT_EQ(field->body, "a field is not UTF-8");
}

// Four signed uploads of 200 MiB at once go to disk as they arrive: the server's memory stays small.
TEST(ServerMemoryTest, LargeUploadsAreStreamedToDisk)
{
    TempDir root;
    const fs::path data = root.path() / "data";
    fs::create_directories(data);
    ServerProcess process(data, root.path() / "server.log");
    constexpr std::size_t kFileBytes = 200u << 20;
    std::vector<std::future<int>> uploads;
    for (int i = 0; i < 4; ++i)
        uploads.push_back(std::async(std::launch::async, [&process] {
            std::string head;
            const std::string date = "2026-03-07 09:05:02";
            const std::string constant =
                fnd::Configuration::fromFiles(fs::path(PARLORA_RESOURCES_DIR) / "config" / "defaults.json", {})
                    .string("upload.signingConstant");
            for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
                     {"index", "1"}, {"date", date}, {"appCode", "43"}, {"mac", "AB-CD"},
                     {"sign", schoolserver::UploadReceiver::signature("1", date, "43", "AB-CD", constant)}})
                head += "--b0und\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
            head += "--b0und\r\nContent-Disposition: form-data; name=\"file\"; filename=\"1.zip\"\r\n"
                    "Content-Type: application/zip\r\n\r\n";
            const std::string tail = "\r\n--b0und--\r\n";
            RawClient client(process.port());
            const std::size_t length = head.size() + kFileBytes + tail.size();
            std::string request = std::string("POST ") + schoolserver::DataSite::kUploadPath +
                                  " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                                  "Content-Type: multipart/form-data; boundary=b0und\r\nContent-Length: " +
                                  std::to_string(length) + "\r\n\r\n" + head;
            if (!client.send(request))
                return 0;
            const std::string slice(1 << 20, 'z');
            for (std::size_t sent = 0; sent < kFileBytes; sent += slice.size())
                if (!client.send(slice))
                    return 0;
            client.send(tail);
            const std::string reply = client.readAll();
            return reply.size() > 12 ? std::stoi(reply.substr(9, 3)) : 0;
        }));
    for (auto& upload : uploads)
        EXPECT_EQ(upload.get(), 400) << "the upload is read whole, then refused as no zip";
    std::ifstream status("/proc/" + std::to_string(process.pid()) + "/status");
    std::string line;
    long peakKb = -1;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            peakKb = std::stol(line.substr(6));
    ASSERT_GT(peakKb, 0);
    EXPECT_LT(peakKb, 100 * 1024) << "peak resident size in KiB";
    EXPECT_FALSE(fs::exists(data / "received" / ".incoming") && !fs::is_empty(data / "received" / ".incoming"))
        << "spooled files are removed after the answer";
}

}  // namespace server_load_test
