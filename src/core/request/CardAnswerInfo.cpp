/*
 * Flattens the groups into one run of titles and archives the record under fixed keys, which
 * encoding and decoding must share.
 */
#include "core/request/CardAnswerInfo.h"

#include "core/request/ArchivedList.h"
#include "platform/foundation/KeyedArchive.h"

// Position gives the number: after a group of 2 titles, the next group's first title is at index
// 2. The pointers lead into groupInfos, so the list is valid only while this record and its
// vectors stay unchanged.
std::vector<CardAnswerInfo::NumberedTitle> CardAnswerInfo::titles() const
{
    std::vector<NumberedTitle> list;
    for (const GroupInfo& group : groupInfos)
        for (const TitleInfo& title : group.titleInfos) list.push_back({&group, &title});
    return list;
}

void CardAnswerInfo::encodeWithCoder(fnd::KeyedArchiver& coder) const
{
    coder.encodeString("examBookName", examBookName);
    coder.encodeInt("examId", examId);
    coder.encodeString("examName", examName);
    coder.encodeValue("groupInfos", ArchivedList::of(groupInfos));
}

void CardAnswerInfo::decodeWithCoder(const fnd::KeyedUnarchiver& coder)
{
    examBookName = coder.decodeString("examBookName");
    examId = coder.decodeInt("examId");
    examName = coder.decodeString("examName");
    groupInfos = ArchivedList::read<GroupInfo>(coder.decodeValue("groupInfos"));
}
