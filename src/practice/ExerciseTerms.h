#pragma once

class AppSetting;
namespace media {
class AudioSession;
}  // namespace media

namespace practice {

// The names the follow-read screen and its roles share: the tags of the alerts the screen answers, the kinds of
// sound it plays, and the setting and audio session they all read.
struct ExerciseTerms {
    // The alerts the screen answers, by tag.
    static constexpr int kLeavePlayAllAlertTag = 207;
    static constexpr int kLeavePlayAllRecordAlertTag = 208;
    // Play-all or play-all-recordings would clear the round's scored sentences.
    static constexpr int kClearRoundPlayAllAlertTag = 209;
    static constexpr int kClearRoundPlayAllRecordAlertTag = 210;
    static constexpr int kManualModeHintAlertTag = 219;
    static constexpr int kRecordPermissionAlertTag = 233;
    static constexpr int kDefaultPasswordAlertTag = 800;
    static constexpr int kNoSentencesAlertTag = 801;

    // Sound kinds (the player's tag): what a sound is and what its end leads to.
    enum SoundKind : int {
        kOpeningPrompt = 1, kTeacherAudio = 2, kReference = 3, kRecordCue = 4, kStopCue = 5, kFeedback = 6,
        kOwnRecording = 7, kFaceSound = 8, kGoOnPrompt = 9, kLessonEndPrompt = 10, kPlayAllReference = 11,
        kPlayAllRecording = 12,
    };

    static AppSetting& setting();
    static media::AudioSession& session();
};

}  // namespace practice
