/*
 * Writes a title to a keyed archive and reads it back; the key texts must match in both methods
 * and in stored archives.
 */
#include "core/request/TitleInfo.h"

#include "platform/foundation/KeyedArchive.h"

void TitleInfo::encodeWithCoder(fnd::KeyedArchiver& coder) const
{
    coder.encodeString("titleId", titleId);
    coder.encodeString("answer", answer);
    coder.encodeInt("score", score);
}

void TitleInfo::decodeWithCoder(const fnd::KeyedUnarchiver& coder)
{
    titleId = coder.decodeString("titleId");
    answer = coder.decodeString("answer");
    score = coder.decodeInt("score");
}
