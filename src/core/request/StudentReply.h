#pragma once

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <vector>

class Student;

// The account records built from the school-directory, login and bind-record replies.
class StudentReply {
public:
    // Type 37: schools ("id", "name", "url") of the "info" array.
    static std::vector<std::shared_ptr<Student>> schools(const nlohmann::json& reply);
    // Type 38: cities ("id", "name") of the "info" array.
    static std::vector<std::shared_ptr<Student>> cities(const nlohmann::json& reply);
    // Type 40: whether the reply carries its "result" as a number or as decimal text (an optional
    // sign and digits); without one it says nothing about the login.
    static bool hasLoginResult(const nlohmann::json& reply);
    // Type 40: writes the login reply into the record; missing keys clear their fields.
    static void applyLogin(Student& student, const nlohmann::json& reply);
    // Types 35 and 36: a new record from a bind-record reply.
    static std::shared_ptr<Student> bindRecord(const nlohmann::json& reply, bool rebind);
};
