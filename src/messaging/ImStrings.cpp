/*
 * Looks up the Chinese texts for the IM side's keys in one fixed table and can put a value into a
 * text.
 */
#include "messaging/ImStrings.h"

#include <map>

namespace {

const std::map<std::string, std::string>& texts()
{
    // Built at the first lookup and shared by all later ones; keys are matched exactly, case
    // included.
    static const std::map<std::string, std::string> table = {
        {"ok", "确定"},
        {"prompt", "提示"},
        {"cancel", "取消"},
        {"friend.somebodyAddWithName", "%@ 请求加你为好友"},
        {"friend.sendApplySuccess", "好友请求已发送"},
        {"sendingApply", "正在发送申请..."},
        {"apns.failToRegisterApns", "推送注册失败"},
        {"apns.failToBindDeviceToken", "推送绑定失败"},
        {"login.beginAutoLogin", "正在自动登录..."},
        {"login.endAutoLogin", "自动登录结束"},
        {"loginAtOtherDevice", "你的账号已在其他地方登录"},
        {"loginUserRemoveFromServer", "你的账号已被从服务器端移除"},
        {"open", "打开"},
        {"receiveMessage", "你有一条新消息"},
        {"message.image", "[图片]"},
        {"message.vidio", "[视频]"},
        {"message.location", "[位置]"},
        {"message.voice", "[语音]"},
        {"message.image1", "[图片]"},
        {"message.vidio1", "[视频]"},
        {"message.location1", "[位置]"},
        {"message.voice1", "[语音]"},
        {"message.beginReceiveOffine", "开始接收离线消息"},
        {"message.endReceiveOffine", "离线消息接收完毕"},
        {"message.yesterday", "昨天"},
    };
    return table;
}

} // namespace

std::string ImStrings::text(const std::string& key)
{
    const auto found = texts().find(key);
    return found == texts().end() ? key : found->second;
}

std::string ImStrings::format(const std::string& key, const std::string& value)
{
    std::string result = text(key);
    // Only the first "%@" is filled: "friend.somebodyAddWithName" with "Li" gives "Li 请求加你为好友". In
    // a text without the mark the value is dropped, and a "%@" inside the value stays as it is.
    if (const auto at = result.find("%@"); at != std::string::npos) result.replace(at, 2, value);
    return result;
}
