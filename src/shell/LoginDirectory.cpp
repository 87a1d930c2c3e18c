/*
 * Serves the login screen's fixed tables. Rows are matched by position: a province's row finds its
 * code, and a fixed school's row finds its domain code and server, so tables that belong together
 * must keep the same order and length.
 */
#include "shell/LoginDirectory.h"

#include "platform/foundation/Configuration.h"

const std::vector<std::string>& LoginDirectory::provinces()
{
    static const std::vector<std::string> names = {
        kPseudoProvince, "北京", "上海", "广东", "安徽", "重庆", "福建", "海南", "河北", "河南", "黑龙江", "湖北",
        "湖南", "甘肃", "广西", "贵州", "吉林", "江西", "江苏", "辽宁", "内蒙古", "宁夏", "青海", "山东",
        "山西", "陕西", "四川", "天津", "西藏", "新疆", "云南", "浙江", "台湾", "香港", "澳门"};
    return names;
}

const std::vector<std::string>& LoginDirectory::provinceSimp()
{
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> list{""};
        // Starts at 1 because row 0 already holds the empty code. Row 1 gives 1 + 65, "66", and
        // the last row, 34, gives "99".
        for (std::size_t index = 1; index < provinces().size(); ++index)
            list.push_back(std::to_string(index + 65));
        return list;
    }();
    return codes;
}

const std::vector<std::string>& LoginDirectory::schools()
{
    static const std::vector<std::string> names = {"演示域", "Parlora小学演示域", "Parlora中小学", "教师", "Parlora"};
    return names;
}

const std::vector<std::string>& LoginDirectory::schoolSimp()
{
    static const std::vector<std::string> codes = {"demo1", "demo0", "parlorazxx", "teacher", "parlora"};
    return codes;
}

std::vector<std::string> LoginDirectory::schoolUrls()
{
    const std::string first = defaultSchoolServer();
    const std::string second = fnd::Configuration::shared()->string("servers.secondSchool");
    // One address for each row of schools(): rows 2 and 4 use the second server.
    return {first, first, second, first, second};
}

std::string LoginDirectory::defaultSchoolServer()
{
    return fnd::Configuration::shared()->string("servers.school");
}
