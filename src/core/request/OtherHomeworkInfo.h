#pragma once

#include "platform/foundation/Archivable.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

// One piece of homework set on the school's website (a test, listening or reading work, possibly
// answered on a paper answer card). Every field is a text, archived under its name ("id" for otherId).
class OtherHomeworkInfo : public fnd::Archivable {
public:
    using List = std::vector<std::shared_ptr<OtherHomeworkInfo>>;

    std::string otherId;  // "id"
    std::string title;
    std::string orgId;
    std::string orgType;
    std::string teacher;
    std::string createtime;
    std::string endtime;
    std::string content;
    std::string worktype;  // "1" listening test ... "8"; "1" and "4" use an answer card
    std::string examId;
    std::string bookId;
    std::string bookname;
    std::string scoreId;

    static std::shared_ptr<OtherHomeworkInfo> fromDictionary(const nlohmann::json& item);

    std::string archiveClassName() const override { return "OtherHomeworkInfo"; }
    void encodeWithCoder(fnd::KeyedArchiver& coder) const override;
    void decodeWithCoder(const fnd::KeyedUnarchiver& coder) override;

private:
    template <class Self>
    static auto textFields(Self& self);
};
