#pragma once

#include <string>

// The signed-in account's IM identity. The IM user name is "%@_%ld" of the account's domain identifier
// and user identifier. Each account has its own IM password: the one its school's login reply gave
// ("imPassword"), kept in the secret store under the IM user name and never in the account's archive or a
// log; an account whose school gave none signs in with the configured fallback "accounts.imPassword".
class ImCredentials {
public:
    // "%@_%ld" of the current AppInfo.
    static std::string imUserName();
    // Keeps the login reply's IM password for the current account; an empty one keeps nothing.
    static void keepPassword(const std::string& imPassword);
    // The current account's IM password: its kept one, else the configured fallback.
    static std::string password();

    // The secret store's key of an IM user's password.
    static std::string secretKey(const std::string& imUserName);
};
