#pragma once

namespace assess {

// What the signal checks and scoring conclude about a learner recording.
struct SignalVerdicts {
    int clipping = 0;  // 0/1: more than 800 samples near full scale
    int weak = 0;      // 0 normal, 1 weak, 2 nothing heard
    int noise = 0;     // 0 clean, 1 a little noisy, 2 noisy
    int fluency = 0;   // 0 fluent, 1 not fluent, 2 mildly disfluent
};

}  // namespace assess
