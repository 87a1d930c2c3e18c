#pragma once

#include <cstdint>

namespace assess {

// Status codes of an assessment, stored in AResult::returnCode. Codes 0..4
// come with complete scores; so do -1, -4 and -3 after scoring. Every other
// negative code comes with an otherwise empty record.
enum AStatusCode : std::int16_t {
    kAStatusScored = 0,              // scored, no remark
    kAStatusWeakVoice = 1,           // scored; "Please speak louder"
    kAStatusClipped = 2,             // scored; too close to the microphone or puffing
    kAStatusMildlyDisfluent = 3,     // scored; mildly disfluent
    kAStatusLittleNoisy = 4,         // scored; a little noisy
    kAStatusNothingHeard = -1,       // no speech or far too quiet; scores filled
    kAStatusNotFluent = -3,          // not fluent (scores filled), or the alignment failed
    kAStatusTooNoisy = -4,           // too noisy; scores filled
    kAStatusAllocation = -5,         // allocation failure during features, alignment or scoring
    kAStatusMetaError = -51,         // the meta fails to parse, or the allocator's error flag is set
    kAStatusLiftedPhonesAlloc = -52,         // list of lifted phones
    kAStatusReferenceUnreadable = -53,       // reference recording unreadable
    kAStatusReferenceTooShort = -54,         // reference shorter than the meta's last phone
    kAStatusReferenceCopyAlloc = -55,        // copy of the reference samples
    kAStatusLearnerUnreadable = -56,         // learner recording unreadable or under 3000 samples
    kAStatusReferenceSignalAlloc = -58,      // reference signal matrix
    kAStatusLearnerSignalAlloc = -59,        // learner signal matrix
    kAStatusNoMeta = -205,                   // no meta given
    kAStatusMetaTooLong = -215,              // meta longer than 5000 bytes
    kAStatusShiftMatrixAlloc = -501,         // shift-search matrix
    kAStatusShiftViewAlloc = -502,           // shift-search view
    kAStatusShiftSearchAlloc = -503,         // during the shift search
    kAStatusReferenceExcerptAlloc = -504,    // reference speech excerpt for the channel offset
    kAStatusLearnerExcerptAlloc = -505,      // learner speech excerpt for the channel offset
    kAStatusChannelOffsetFailed = -506,      // channel offset failed (allocation)
    kAStatusFrameDistanceFailed = -507,      // frame distances failed (allocation)
    kAStatusPhoneValueAlloc = -508,          // per-phone value vector
    kAStatusPhoneDistanceAlloc = -509,       // per-phone distance excerpt
    kAStatusPhoneSummaryFailed = -510,       // per-phone summary failed
    kAStatusMissedWordsAlloc = -511,         // list of missed words
    kAStatusLowPhonesAlloc = -512,           // list of low phones
    kAStatusSortedScoresAlloc = -513,        // sorted phone scores for the sentence score
};

}  // namespace assess
