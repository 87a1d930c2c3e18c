/*
 * Builds the lookup from IM user name to password that every sign-in draws on. read() parses
 * accounts.json, fills gaps from im-passwords.json, then adds the chat-only accounts; password()
 * just searches the finished map. Entries lacking a name or a password are left out, so a lookup
 * finds either a usable password or nothing.
 */
#include "imtool/ImToolAccounts.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace imtool {

namespace {

// A login reply is single-quoted JSON text ("{'userId':1001,...}"); its userId as decimal text.
std::string userIdOf(const nlohmann::json& account)
{
    std::string reply = account.value("reply", "");
    std::replace(reply.begin(), reply.end(), '\'', '"');
    // With exceptions switched off, text that does not parse gives a discarded value, which is no
    // object; the id is then empty and read() skips the account.
    const nlohmann::json parsed = nlohmann::json::parse(reply, nullptr, false);
    if (!parsed.is_object()) return {};
    const auto id = parsed.find("userId");
    if (id == parsed.end()) return {};
    return id->is_number_integer() ? std::to_string(id->get<std::int64_t>()) : id->is_string() ? id->get<std::string>() : "";
}

// A file that cannot be opened reads as empty text, which parses to a discarded value, so callers
// need only test is_object().
nlohmann::json jsonOf(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    if (in.is_open()) text << in.rdbuf();
    return nlohmann::json::parse(text.str(), nullptr, false);
}

} // namespace

ImToolAccounts ImToolAccounts::read(const std::filesystem::path& dataFolder)
{
    const auto file = dataFolder / "accounts.json";
    const nlohmann::json accounts = jsonOf(file);
    if (!accounts.is_object()) throw std::runtime_error("no accounts in " + file.string());
    // A server that ran on the folder keeps the IM passwords apart, by domain and user name.
    const nlohmann::json secrets = jsonOf(dataFolder / "im-passwords.json");
    std::map<std::string, std::string> kept;
    for (const auto& secret : secrets.is_object() ? secrets.value("accounts", nlohmann::json::array()) : nlohmann::json::array())
        kept[secret.value("domainId", "") + "\n" + secret.value("userName", "")] = secret.value("imPassword", "");
    ImToolAccounts read;
    for (const auto& account : accounts.value("accounts", nlohmann::json::array())) {
        const std::string key = account.value("domainId", "") + "\n" + account.value("userName", "");
        // The account's own imPassword wins over the kept one. For an unknown key, kept[key]
        // yields an empty string, which the next line drops.
        const std::string id = userIdOf(account), password = account.value("imPassword", kept[key]);
        if (!id.empty() && !password.empty()) read.passwords_[account.value("domainId", "") + "_" + id] = password;
    }
    // The chat-only accounts come from im-passwords.json only when accounts.json lacks the key and
    // the other file holds an object.
    const nlohmann::json& imAccounts = accounts.contains("imAccounts") || !secrets.is_object() ? accounts : secrets;
    for (const auto& account : imAccounts.value("imAccounts", nlohmann::json::array())) {
        const std::string user = account.value("imUser", ""), password = account.value("imPassword", "");
        if (!user.empty() && !password.empty()) read.passwords_[user] = password;
    }
    return read;
}

std::optional<std::string> ImToolAccounts::password(const std::string& imUser) const
{
    const auto found = passwords_.find(imUser);
    if (found == passwords_.end()) return std::nullopt;
    return found->second;
}

} // namespace imtool
