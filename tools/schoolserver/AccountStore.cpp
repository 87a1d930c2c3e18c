/*
 * Keeps the accounts in two JSON files, one with salted password hashes and one with the IM
 * passwords, and joins them in memory. load merges the secrets into the accounts, callers search
 * and change that one object through find, matches and setPassword, and save splits it again. Old
 * clear-text fields pass through the same path: migrate detects them in the raw file, then runs
 * load and save. Nothing is cached, so each load reads the disk afresh.
 */
#include "schoolserver/AccountStore.h"

#include "schoolserver/StateFile.h"

#include <nlohmann/json.hpp>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cstdio>

namespace schoolserver {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kScheme = "pbkdf2-sha256";
constexpr int kIterations = 10000;
// In hex these give a salt of 32 characters and a hash of 64.
constexpr std::size_t kSaltBytes = 16, kHashBytes = 32;

std::string hex(const unsigned char* bytes, std::size_t size)
{
    std::string text;
    // Two hex digits and the terminating NUL that snprintf writes.
    char pair[3];
    for (std::size_t i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

// The salt goes in as the bytes of its hex text, not decoded, so hashed and sameHash must both
// pass the text form. Empty when the derivation fails.
std::string derived(const std::string& password, const std::string& salt, int iterations)
{
    std::array<unsigned char, kHashBytes> hash{};
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), static_cast<int>(hash.size()), hash.data()) != 1)
        return {};
    return hex(hash.data(), hash.size());
}

// "pbkdf2-sha256$ITERATIONS$SALT$HASH", the salt and hash in hex.
std::string hashed(const std::string& password)
{
    std::array<unsigned char, kSaltBytes> salt{};
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
        return {};
    const std::string saltText = hex(salt.data(), salt.size());
    return std::string(kScheme) + "$" + std::to_string(kIterations) + "$" + saltText + "$" +
           derived(password, saltText, kIterations);
}

bool sameHash(const std::string& stored, const std::string& password)
{
    const auto first = stored.find('$'), second = stored.find('$', first + 1), third = stored.find('$', second + 1);
    if (third == std::string::npos || stored.compare(0, first, kScheme) != 0)
        return false;
    int iterations = 0;
    try {
        // The count is taken from the stored text, so a hash made with another count still checks
        // after kIterations changes. stoi throws when there is no number or it does not fit an
        // int.
        iterations = std::stoi(stored.substr(first + 1, second - first - 1));
    } catch (const std::exception&) {
        return false;
    }
    // Bounds the work one stored entry can ask for: at most 100000 rounds with kIterations at
    // 10000.
    if (iterations <= 0 || iterations > 10 * kIterations)
        return false;
    const std::string expected = stored.substr(third + 1);
    const std::string actual = derived(password, stored.substr(second + 1, third - second - 1), iterations);
    // The sizes must agree before CRYPTO_memcmp, which reads that many bytes from both sides; its
    // time does not depend on where they differ. An empty result means the derivation failed and
    // matches nothing.
    return !actual.empty() && actual.size() == expected.size() &&
           CRYPTO_memcmp(actual.data(), expected.data(), actual.size()) == 0;
}

bool hasClearText(const json& accounts)
{
    if (accounts.contains("imAccounts"))
        return true;
    for (const json& account : accounts.value("accounts", json::array()))
        if (account.is_object() && (account.contains("password") || account.contains("imPassword")))
            return true;
    return false;
}

std::optional<json> readObject(const fs::path& file)
{
    const std::optional<std::string> text = StateFile::read(file);
    if (!text)
        return std::nullopt;
    // With exceptions off, malformed text gives a discarded value, which is no object either, so
    // one test covers both cases.
    json object = json::parse(*text, nullptr, false);
    if (!object.is_object())
        return std::nullopt;
    return object;
}

}  // namespace

AccountStore::AccountStore(fs::path folder) : folder_(std::move(folder)) {}

// The pointer leads into accounts itself, so changes through it land there; it holds only until
// the array grows or is replaced.
json* AccountStore::find(json& accounts, const std::string& domain, const std::string& user)
{
    for (json& account : accounts["accounts"])
        if (account.is_object() && account.value("domainId", "") == domain && account.value("userName", "") == user)
            return &account;
    return nullptr;
}

bool AccountStore::matches(const json& account, const std::string& password)
{
    if (password.empty() || !account.is_object())
        return false;
    // Once a hash is there it alone decides, and a clear-text password beside it is not looked at.
    if (account.contains("passwordHash"))
        return account["passwordHash"].is_string() && sameHash(account["passwordHash"].get<std::string>(), password);
    return account.value("password", "") == password;  // a file not yet migrated
}

void AccountStore::setPassword(json& account, const std::string& password)
{
    account.erase("password");
    // When no salt can be drawn the hash is an empty text, which sameHash refuses for any
    // password.
    account["passwordHash"] = hashed(password);
}

std::optional<json> AccountStore::load() const
{
    std::optional<json> accounts = readObject(folder_ / kFileName);
    if (!accounts)
        return std::nullopt;
    // operator[] adds a null entry when the key is missing, so this also covers an object without
    // accounts.
    if (!(*accounts)["accounts"].is_array())
        (*accounts)["accounts"] = json::array();
    // A missing or unreadable secrets file counts as an empty one, and the accounts load without
    // IM passwords.
    const json secrets = readObject(folder_ / kImFileName).value_or(json::object());
    for (const json& secret : secrets.value("accounts", json::array())) {
        if (!secret.is_object())
            continue;
        json* account = find(*accounts, secret.value("domainId", ""), secret.value("userName", ""));
        // An IM password still in accounts.json wins over the one in the secrets file. A secret
        // without an account is dropped here, and so from the next save too.
        if (account && !account->contains("imPassword"))
            (*account)["imPassword"] = secret.value("imPassword", "");
    }
    if (secrets.contains("imAccounts") && !accounts->contains("imAccounts"))
        (*accounts)["imAccounts"] = secrets["imAccounts"];
    return accounts;
}

bool AccountStore::save(const json& accounts) const
{
    // The split works on a copy, so the caller's object keeps its IM passwords.
    json stored = accounts;
    json secrets = {{"accounts", json::array()}};
    for (json& account : stored["accounts"]) {
        if (!account.is_object())
            continue;
        if (account.contains("password")) {
            // Copied out first, because setPassword erases the field before it hashes the text.
            const std::string password = account.value("password", "");
            setPassword(account, password);
        }
        if (account.contains("imPassword")) {
            secrets["accounts"].push_back({{"domainId", account.value("domainId", "")},
                                           {"userName", account.value("userName", "")},
                                           {"imPassword", account["imPassword"]}});
            account.erase("imPassword");
        }
    }
    if (stored.contains("imAccounts")) {
        secrets["imAccounts"] = stored["imAccounts"];
        stored.erase("imAccounts");
    }
    // The secrets first: an accounts file without IM passwords never stands beside a secrets file that lacks them.
    return StateFile::write(folder_ / kImFileName, secrets.dump(2) + "\n") &&
           StateFile::write(folder_ / kFileName, stored.dump(2) + "\n");
}

bool AccountStore::migrate() const
{
    // Reads the raw file rather than calling load, which merges the IM passwords in and would make
    // every file look as if it still held clear text.
    const std::optional<json> accounts = readObject(folder_ / kFileName);
    if (!accounts || !hasClearText(*accounts))
        return true;
    // load brings in the secrets already split off, so that save does not write the secrets file
    // without them.
    const std::optional<json> loaded = load();
    return loaded && save(*loaded);
}

}  // namespace schoolserver
