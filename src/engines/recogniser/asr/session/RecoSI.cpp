/*
 * Runs a recogniser session through a handle whose state is 0 when closed, 1 when open and 2 after
 * a start. The usual order is create, open, start, stop, reading the answers, close and destroy;
 * opening, starting, stopping and reading words return 3 in the wrong state. RecoSIL_thread is the
 * recognition loop: it passes audio frames to the engine until speech or audio ends, then closes
 * the search and reports through the done callback. The engine works on the SearchMemory owned by
 * the handle, which lives from open to close.
 */
#include "engines/recogniser/asr/session/RecoSI.h"
#include "engines/EngineConsole.h"

#include <cstdio>
#include <new>

#include "engines/recogniser/asr/engine/EngineStatus.h"

namespace asr {
namespace {

// The trace-back turns frames into samples with the same factor of 160, so the two have to change
// together.
constexpr int kFrameSamples = 160;

// samplesPerFrame is not derived from the parameters. The defaults agree with it: 8000 samples a
// second over 20000 microseconds are 160 samples.
RecoFAConfig audioConfig(const std::array<std::int32_t, 5>& p) {
  RecoFAConfig c;
  c.sampleRate = p[0];
  c.encoding = 0;
  c.samplesPerFrame = kFrameSamples;
  c.circularFrames = p[1];
  c.periodMicros = p[2];
  c.captureFrames = p[3];
  c.captureExtra = p[4];
  return c;
}

int initAudio(RecoSI* si) {
  si->audio.emplace();
  const int status = si->audio->init(audioConfig(si->audioParams), si->audioPath);
  // A source that failed to start up is dropped, so a filled si->audio means one that was
  // initialised.
  if (status != 0) si->audio.reset();
  return status;
}

// RecoFA_destroy: 3 unless the frame source is back in its initialised state.
int destroyAudio(RecoSI* si) {
  if (!si->audio) return 0;
  const int status = si->audio->state() == RecoFA::kInitialised || si->audio->state() == RecoFA::kSettingUp ? 0 : 3;
  si->audio.reset();
  return status;
}

// The filler level chosen from the character before the first "." of the file name after its
// first character (the folders' names may hold dots of their own).
std::int32_t initialFillerLevel(const std::string& path) {
  const std::string name = recordingFileName(path);
  // The search begins at index 1, so there is a character before the dot: "12B.wav" has its dot at
  // 3 and yields 'B', level -1, while ".wav" finds no dot and yields 0.
  const std::size_t dot = name.size() > 1 ? name.find('.', 1) : std::string::npos;
  if (dot == std::string::npos) return 0;
  switch (name[dot - 1]) {
    case 'B': return -1;
    case 'C': return -2;
    default: return 0;
  }
}

void closeCapture(RecoSI* si) {
  if (si->capture != nullptr) {
    std::fclose(si->capture);
    si->capture = nullptr;
  }
}

// Sums up the three detailed codes: 7 for engine and audio together, 4 for the engine, 6 for
// audio. The end of the audio and a jacStatus of 9 do not count as failures.
int doneStatus(const RecoSI* si) {
  const bool engineFailed = si->recoStatus != eRecoEngineSuccess || (si->jacStatus != 0 && si->jacStatus != 9);
  const bool audioFailed = si->audioStatus != 0 && si->audioStatus != kRecoFAEnd;
  if (engineFailed && audioFailed) return 7;
  if (engineFailed) return 4;
  return audioFailed ? 6 : 0;
}

}  // namespace

std::string recordingFileName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int RecoSI_create(RecoSI** handle) {
  if (handle == nullptr) return 1;
  *handle = new (std::nothrow) RecoSI();
  if (*handle == nullptr) return 2;
  RecoEngineOpen((*handle)->engine);
  return 0;
}

// Releases the search memory, so CloseASR, which works on it, has to run before this.
int RecoSIL_freeopen(RecoSI* si) {
  si->audioPath.clear();
  si->memory.reset();
  si->frame.clear();
  si->jacPath.clear();
  si->treePath.clear();
  si->grammarFolder.clear();
  return 0;
}

// Sets up the engine, then the audio, then the JAC data, and a failure undoes the earlier steps in
// reverse. The state stays 0 in that case, so open may be called again, and the detailed code
// remains readable through RecoSI_status.
int RecoSI_open(RecoSI* si, const char* audioPath, const char* grammarFolder, const char* jacPath, const char* treePath,
                std::int32_t memoryWords, RecoCallback speak, RecoCallback done, void* caller) {
  if (si == nullptr) return 1;
  if (si->state != 0) return 3;
  si->speakCallback = speak;
  si->doneCallback = done;
  si->caller = caller;
  si->audioParams = {8000, 100, 20000, 10, 20};
  si->audioStatus = 0;
  si->recoStatus = eRecoEngineSuccess;
  si->jacStatus = 0;
  si->started = 0;
  si->stopreco = 0;
  si->memory.reset(new (std::nothrow) SearchMemory());
  if (!si->memory) return 2;
  engines::console("total meomry search in byte %d\n", memoryWords * 2);
  si->frame.assign(kFrameSamples, 0);
  if (audioPath == nullptr || jacPath == nullptr || grammarFolder == nullptr) {
    RecoSIL_freeopen(si);
    return 1;
  }
  si->audioPath = audioPath;
  si->jacPath = jacPath;
  si->treePath = treePath ? treePath : "";
  si->grammarFolder = grammarFolder;
  si->memory->capacities = si->capacities;
  const int opened = si->engine.OpenASR(si->grammarFolder, memoryWords, *si->memory);
  if (opened != eRecoEngineSuccess) {
    si->recoStatus = opened;
    RecoSIL_freeopen(si);
    return 4;
  }
  const int audio = initAudio(si);
  if (audio != 0) {
    si->engine.CloseASR(*si->memory);
    RecoSIL_freeopen(si);
    si->audioStatus = audio;
    return 6;
  }
  const int jac = si->engine.JAC_load(si->jacPath, *si->memory, si->grammarFolder, si->treePath);
  if (jac != 0) {
    destroyAudio(si);
    si->engine.CloseASR(*si->memory);
    RecoSIL_freeopen(si);
    si->jacStatus = jac;
    return 5;
  }
  // The state has to be 1 before the next call, because RecoSI_setfillerlevel refuses any other.
  si->state = 1;
  RecoSI_setfillerlevel(initialFillerLevel(si->audioPath), si);
  return 0;
}

int RecoSI_getparams(RecoSI* si, RecoParams& p) {
  if (si == nullptr || si->state != 1) return 3;
  const SearchMemory& m = *si->memory;
  const RecoEngine& e = si->engine;
  p.prune = e.GetRecoPrune(m);
  p.transitionWeight = e.GetRecoTransiWeight(m);
  p.sad = e.GetRecoSAD(m);
  p.jac = e.GetRecoJAC(m);
  p.sbc = e.GetRecoSBC(m);
  p.volumeRange = e.GetRecoVolRange(m);
  e.GetRecoGaussSel(m, p.gaussSel);
  e.GetRecoORM(m, p.orm);
  e.GetRecoSS(m, p.ss);
  e.GetRecoCM(p.cm[0], p.cm[1], m);
  e.GetRealTimeGuardTh(m, p.realTimeGuardTh);
  e.GetRealTGuard(m, p.realTimeGuard);
  p.nbest = e.GetRecoNBest(m);
  p.audio = si->audioParams;
  return 0;
}

// The engine values are applied before the audio is touched, so they stay in force even when this
// returns 6. The audio source is rebuilt only if its parameters differ from the current ones.
int RecoSI_setparams(RecoSI* si, const RecoParams& p) {
  if (si == nullptr || si->state != 1) return 3;
  SearchMemory& m = *si->memory;
  const RecoEngine& e = si->engine;
  e.SetRecoPrune(m, p.prune);
  e.SetRecoTransiWeight(m, p.transitionWeight);
  e.SetRecoSAD(m, p.sad);
  e.SetRecoJAC(m, p.jac);
  e.SetRecoSBC(m, p.sbc);
  e.SetRecoVolRange(m, p.volumeRange);
  e.SetRecoGaussSel(m, p.gaussSel);
  e.SetRecoORM(m, p.orm);
  e.SetRecoSS(m, p.ss);
  e.SetRecoCM(p.cm[0], p.cm[1], m);
  e.SetRealTimeGuardTh(m, p.realTimeGuardTh);
  e.SetRealTGuard(m, p.realTimeGuard);
  e.SetRecoNBest(m, p.nbest);
  if (p.audio == si->audioParams) return 0;
  const int destroyed = destroyAudio(si);
  si->audioParams = p.audio;
  const int status = destroyed != 0 ? destroyed : initAudio(si);
  if (status != 0) {
    si->audioStatus = status;
    return 6;
  }
  return 0;
}

int RecoSI_setfillerlevel(std::int32_t level, RecoSI* si) {
  if (si == nullptr || si->state != 1) return 3;
  si->engine.SetFillerlevel(level, *si->memory);
  return 0;
}

// Recognition runs to its end inside this call, so the callbacks come before it returns. The state
// becomes 2 only afterwards, and RecoSI_stop must bring it back to 1 before words can be read. A
// capture file that cannot be opened gives 10, and nothing is run.
int RecoSI_start(RecoSI* si, int, const char* capturePath) {
  if (si == nullptr || si->state != 1) return 3;
  if (capturePath != nullptr && *capturePath != '\0') {
    si->capture = std::fopen(capturePath, "wb");
    if (si->capture == nullptr) return 10;
  }
  si->started = 0;
  si->stopreco = 0;
  RecoSIL_thread(si);
  si->state = 2;
  return 0;
}

int RecoSI_stop(RecoSI* si) {
  if (si == nullptr || si->state != 2) return 3;
  si->stopreco = 1;
  closeCapture(si);
  si->state = 1;
  return 0;
}

int RecoSI_wdcount(RecoSI* si, int& count, int nbest) {
  if (si == nullptr || si->state != 1) return 3;
  count = si->engine.GetAnswerCount(*si->memory, nbest);
  return 0;
}

// An index out of range gives 1 and a null name. A name that is found points into the search
// memory, so it must be copied if it is needed after RecoSI_close.
int RecoSI_word(RecoSI* si, int index, const char*& name, int nbest) {
  if (si == nullptr || si->state != 1) return 3;
  const SearchMemory& m = *si->memory;
  name = nullptr;
  if (nbest >= 0 && nbest < si->engine.GetNumNbests(m) && index >= 0 && index < si->engine.GetAnswerCount(m, nbest)) {
    name = si->engine.GetAnswerWord(index, m, nbest);
  }
  return name != nullptr ? 0 : 1;
}

// Without search memory the confidence is -3000, and the call still returns 0.
int RecoSI_confidence(RecoSI* si, std::int16_t& confidence) {
  confidence = si != nullptr && si->memory ? si->engine.GetConfidenceScore(*si->memory) : -3000;
  return 0;
}

int RecoSI_status(RecoSI* si, int& reco, int& audio, int& jac) {
  reco = si->recoStatus;
  audio = si->audioStatus;
  jac = si->jacStatus;
  return 0;
}

int RecoSI_close(RecoSI* si) {
  if (si == nullptr || si->state != 1) return 3;
  std::int16_t confidence = 0;
  RecoSI_confidence(si, confidence);
  engines::console("BEFORE JAC SAVE conf %d\n", confidence);
  bool saveFailed = false;
  // The JAC data is saved only above the threshold: -169 saves, -170 does not. This needs the path
  // and the search memory, both of which are released further down.
  if (confidence > -170) saveFailed = si->engine.JAC_save(si->jacPath, *si->memory) != 0;
  si->jacStatus = 0;
  closeCapture(si);
  si->engine.CloseASR(*si->memory);
  si->audioStatus = destroyAudio(si);
  RecoSIL_freeopen(si);
  // The handle counts as closed even when saving or the audio failed, so it can still be
  // destroyed.
  si->state = 0;
  if (si->audioStatus != 0 && saveFailed) return 7;
  if (si->audioStatus != 0) return 6;
  return saveFailed ? 5 : 0;
}

int RecoSI_destroy(RecoSI* si) {
  if (si == nullptr) return 1;
  // An open session is refused and the handle stays valid; it has to be closed first.
  if (si->state != 0) {
    engines::console("========WRONG DESTOY\n");
    return 3;
  }
  RecoEngineClose(si->engine);
  delete si;
  return 0;
}

void RecoSIL_thread(RecoSI* si) {
  SearchMemory& m = *si->memory;
  const RecoEngine& e = si->engine;
  si->started = 0;
  si->recoStatus = e.OpenSearchEngine(m);
  int status = si->audio ? si->audio->open() : kRecoFAFailure;
  if (status == 0) {
    status = si->audio->start();
    if (status != 0) si->audio->close();
  }
  si->started = 1;
  int queued = 0;
  // A failure to open or start is carried on in read, so the loop is skipped but the cleanup and
  // the done callback below still run.
  int read = status == 0 ? si->audio->getframe(si->frame.data(), 1, queued) : status;
  bool ended = false;
  bool spoke = false;
  while (read == 0 && si->stopreco == 0) {
    if (si->capture != nullptr) std::fwrite(si->frame.data(), 2, si->frame.size(), si->capture);
    si->recoStatus = e.CallSearchEngine(si->frame.data(), m, queued, 1);
    if (si->recoStatus != eRecoEngineSuccess) break;
    if (e.SpeechEnded(m) != 0) {
      ended = true;
      break;
    }
    // The speak callback is called at most once per run, with 0 if the cycle count is already
    // above or below zero and 8 if speech was detected while it is still 0.
    if (!spoke && si->speakCallback != nullptr && (e.GetCycleCount(m) != 0 || e.SpeechDetected(m) != 0)) {
      spoke = true;
      if (e.GetCycleCount(m) == 0) engines::console("=================here speech early but ok========\n");
      si->speakCallback(si->caller, e.GetCycleCount(m) != 0 ? 0 : 8);
    }
    read = si->audio->getframe(si->frame.data(), 1, queued);
    if (read == kRecoFAEnd) ended = true;
  }
  if (si->audio) {
    const int stopped = si->audio->stop();
    const int closed = si->audio->close();
    // The first failure wins, in the order reading, stopping, closing. After a normal finish
    // audioStatus keeps the last read result, which may be kRecoFAEnd.
    if (read != 0 && read != kRecoFAEnd) si->audioStatus = read;
    else if (stopped != 0) si->audioStatus = stopped;
    else if (closed != 0) si->audioStatus = closed;
    else si->audioStatus = read;
  } else {
    si->audioStatus = read;
  }
  // The trace-back runs only when speech or the audio came to its end. A search error or a stop
  // request leaves the loop without it.
  if (ended) si->recoStatus = e.CloseSearchEngine(si->recoStatus, m);
  if (ended && si->recoStatus == eRecoEngineSuccess && si->stopreco == 0) si->jacStatus = 0;
  // Comes last, when the audio is closed and the status codes are final.
  if (si->doneCallback != nullptr) si->doneCallback(si->caller, doneStatus(si));
}

}  // namespace asr
