#include "imtool/ImToolAccounts.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace imtool {

namespace {

// A login reply is single-quoted JSON text ("{'userId':1001,...}"); its userId as decimal text.
std::string userIdOf(const nlohmann::json& account)
{
    std::string reply = account.value("reply", "");
    std::replace(reply.begin(), reply.end(), '\'', '"');
    const nlohmann::json parsed = nlohmann::json::parse(reply, nullptr, false);
    if (!parsed.is_object()) return {};
    const auto id = parsed.find("userId");
    if (id == parsed.end()) return {};
    return id->is_number_integer() ? std::to_string(id->get<std::int64_t>()) : id->is_string() ? id->get<std::string>() : "";
}

} // namespace

ImToolAccounts ImToolAccounts::read(const std::filesystem::path& dataFolder)
{
    const auto file = dataFolder / "accounts.json";
    std::ifstream in(file);
    std::stringstream text;
    if (in.is_open()) text << in.rdbuf();
    const nlohmann::json accounts = nlohmann::json::parse(text.str(), nullptr, false);
    if (!accounts.is_object()) throw std::runtime_error("no accounts in " + file.string());
    ImToolAccounts read;
    for (const auto& account : accounts.value("accounts", nlohmann::json::array())) {
        const std::string id = userIdOf(account), password = account.value("imPassword", "");
        if (!id.empty() && !password.empty()) read.passwords_[account.value("domainId", "") + "_" + id] = password;
    }
    for (const auto& account : accounts.value("imAccounts", nlohmann::json::array())) {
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
