// imtool: one IM account's messages and friend requests from the command line, on the application's own IM
// service and XMPP transport. See kUsage.
#include "imtool/ImToolCommands.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StorageFolders.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Goes to standard output for --help and to standard error after a wrong command line. It repeats
// facts held elsewhere, such as the command names and argument counts in ImToolCommands::run and
// the default of 10 seconds, so a change there needs one here.
const char* const kUsage = R"(usage: imtool --data DIR [--as IMUSER] [--config FILE] [--timeout S] COMMAND ...
  send TO TEXT              a text message
  send-many TO COUNT TEXT   COUNT texts "TEXT 1" .. "TEXT COUNT" in a row (a burst), all answered by the server
  send-picture TO FILE      a picture (JPEG, PNG or GIF) as the chat sends it
  send-voice TO WAV         a voice message (the WAV encoded to AMR-NB, as the chat records it)
  notice TO KIND JSON       a notice, KIND homework|check|system|pk; the JSON object's "text" is the message
                            text, its other keys the ext, KIND's key 1 unless given ("check": the teacher's
                            name; "pk": the challenge object, sent as JSON text; "pkId" beside it)
  request TO MESSAGE        a friend request with its message
  accept FROM               waits for FROM's friend request and accepts it
  befriend A B              makes A and B friends (no --as needed)
  receive [--expect TEXT] [--timeout S]
                            prints the received messages and friend requests as JSON lines: what was stored
                            for the account (and what comes within S seconds when --timeout is given); with
                            --expect, what was stored and then until a message whose text contains TEXT
                            (status 1 when none comes within S seconds, default 10)
IM users are "<domainId>_<userId>" for pupils (the demo pupil is parlora_1001) and the "imAccounts" of the data
folder. Passwords come from DIR/accounts.json (a school server's data folder, as democontent writes it), never
from the command line. The server comes from the application's configuration: the "im.*" keys of
resources/config/defaults.json under FILE, or under $PARLORA_CONFIG when --config is not given (./run.sh and
the flow scripts write such a run configuration, with the IM server's port and CA). Status: 0 done, 1 failed,
2 a wrong command line.
)";

// An empty data or config path means the option was not given. command holds the remaining words
// in order, the command's name first.
struct CommandLine {
    std::filesystem::path data;
    std::filesystem::path config;
    imtool::ImToolOptions options;
    std::vector<std::string> command;
};

std::chrono::seconds seconds(const std::string& text)
{
    std::size_t used = 0;
    const long value = std::stol(text, &used);
    // The length comparison refuses "5s", where only 1 of 2 characters is used. Both ends of the
    // range count: 1 and 3600 pass, 0 and 3601 do not.
    if (used != text.size() || value <= 0 || value > 3600) throw std::invalid_argument("--timeout takes 1 to 3600 seconds");
    return std::chrono::seconds(value);
}

// Options may stand before or after the command, and the last of a repeated option wins. A word
// that matches no option joins the command, where run() checks the name and the number of
// arguments.
CommandLine parse(int argc, char** argv)
{
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Advances i past the value, so the loop does not read it again as an option; a value may
        // therefore start with dashes itself.
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(argument + " needs a value");
            return argv[++i];
        };
        // In this chain --help leaves as an invalid_argument with empty text, which main() tells
        // apart from a real mistake.
        if (argument == "--data") line.data = value();
        else if (argument == "--as") line.options.as = value();
        else if (argument == "--config") line.config = value();
        else if (argument == "--timeout") line.options.timeout = seconds(value());
        else if (argument == "--expect") line.options.expect = value();
        else if (argument == "--help" || argument == "-h") throw std::invalid_argument("");
        else line.command.push_back(argument);
    }
    if (line.data.empty()) throw std::invalid_argument("--data DIR is needed");
    if (line.command.empty()) throw std::invalid_argument("no command");
    return line;
}

// The application's configuration: the defaults under the run configuration FILE (or $PARLORA_CONFIG's).
svc::XmppSettings settingsFrom(const std::filesystem::path& config)
{
    // The shared configuration has to be replaced before shared() is read below. Without --config
    // it is left as it is.
    if (!config.empty())
        fnd::Configuration::setShared(std::make_shared<const fnd::Configuration>(fnd::Configuration::fromFiles(
            fnd::StorageFolders::resourceRoot() / "config" / "defaults.json", config)));
    return svc::XmppSettings::fromConfiguration(*fnd::Configuration::shared());
}

// A home of its own for the run (the IM service keeps its store there), removed at the end.
class ScratchHome {
public:
    ScratchHome()
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and the
        // path is taken from that string only afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "imtool-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
        // Must happen before a sign-in, which opens the user's message store on disk.
        fnd::StorageFolders::setHomeRoot(path_);
    }
    ~ScratchHome()
    {
        // The home root is reset before the folder goes, so it does not point at a removed folder.
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        fnd::StorageFolders::setHomeRoot({});
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

private:
    std::filesystem::path path_;
};

} // namespace

int main(int argc, char** argv)
{
    CommandLine line;
    try {
        line = parse(argc, argv);
    } catch (const std::exception& error) {
        // Parsing has its own try block, so a wrong option or --help ends here before any
        // temporary folder is made.
        if (!*error.what()) { // --help
            std::cout << kUsage;
            return 0;
        }
        std::cerr << "imtool: " << error.what() << "\n" << kUsage;
        return 2;
    }
    int status = 1;
    try {
        // Declared before commands and so destroyed after it: the folder outlasts every session
        // that keeps its store there, also when a command throws.
        ScratchHome home;
        fnd::RunLoop::main(); // the main loop belongs to this thread
        imtool::ImToolCommands commands(imtool::ImToolAccounts::read(line.data), settingsFrom(line.config), std::cout);
        status = commands.run(line.command, line.options);
    } catch (const std::invalid_argument& error) {
        // This handler stands before the general one because invalid_argument is itself a
        // std::exception; in the other order a wrong command line would end with status 1 and no
        // usage text.
        std::cerr << "imtool: " << error.what() << "\n" << kUsage;
        status = 2;
    } catch (const std::exception& error) {
        std::cerr << "imtool: " << error.what() << "\n";
        status = 1;
    }
    // Placed after the try block, when the commands and their sessions are gone on every path,
    // since sessions do their waiting on the main loop.
    fnd::RunLoop::setMain(nullptr);
    return status;
}
