/*
 * Plays one sound file through a playbin that is built on first need and kept until the player is
 * destroyed. BusLink turns bus messages into events on the main run loop, where handle() updates
 * the flags and calls the delegate. A position asked for before the pipeline has prerolled waits
 * in position_ and is sent once it has. Failure is permanent: failed_ is never cleared, so start()
 * answers false from then on.
 */
#include "host/qt/media/GstAudioPlayer.h"

#include "platform/foundation/RunLoop.h"

#include <gst/gst.h>

#include <algorithm>

namespace qthost {

// Owned by the player and handed to the bus: the streaming threads only post what a message
// means to the main run loop, where the player (if it still exists) handles it.
struct GstAudioPlayer::BusLink {
    std::weak_ptr<GstAudioPlayer> player;

    static GstBusSyncReply onMessage(GstBus*, GstMessage* message, gpointer data)
    {
        const auto* link = static_cast<const BusLink*>(data);
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ASYNC_DONE: link->post(Event::Prerolled, {}); break;
        case GST_MESSAGE_EOS: link->post(Event::Ended, {}); break;
        case GST_MESSAGE_ERROR: {
            GError* error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            link->post(Event::Failed, error ? error->message : "cannot play the file");
            // The text was already copied into post()'s string parameter, so the GError can be
            // freed here.
            g_clear_error(&error);
            break;
        }
        default: break;
        }
        return GST_BUS_DROP;
    }

    // Only the main thread takes hold of the player, so that it is never destroyed here.
    void post(Event event, std::string error) const
    {
        fnd::RunLoop::main()->post([player = player, event, error = std::move(error)] {
            if (auto self = player.lock())
                self->handle(event, error);
        });
    }
};

namespace {

void initialiseGStreamer()
{
    static const bool initialised = gst_init_check(nullptr, nullptr, nullptr);
    (void)initialised;
}

} // namespace

GstAudioPlayer::GstAudioPlayer(const std::string& path, double knownDuration)
    : media::AudioPlayer(path), duration_(knownDuration)
{
}

GstAudioPlayer::~GstAudioPlayer()
{
    if (!pipeline_)
        return;
    // Going to NULL stops the streaming threads before the bus loses its link.
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(pipeline_);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(pipeline_);
}

bool GstAudioPlayer::start()
{
    if (pipeline_ || failed_)
        return !failed_;
    initialiseGStreamer();
    pipeline_ = gst_element_factory_make("playbin", nullptr);
    gchar* uri = pipeline_ ? gst_filename_to_uri(path().c_str(), nullptr) : nullptr;
    // A missing playbin and a path that makes no URI both end here; a pipeline that was made stays
    // for the destructor to release.
    if (!uri) {
        failed_ = true;
        return false;
    }
    g_object_set(pipeline_, "uri", uri, "volume", double(volume()), nullptr);
    g_free(uri);
    // The link holds a weak reference, so player and link do not keep each other alive. The
    // handler must be in place before setPaused(), or the message that ends prerolling could be
    // missed.
    link_ = std::make_unique<BusLink>(BusLink{std::static_pointer_cast<GstAudioPlayer>(shared_from_this())});
    GstBus* bus = gst_element_get_bus(pipeline_);
    gst_bus_set_sync_handler(bus, &BusLink::onMessage, link_.get(), nullptr);
    gst_object_unref(bus);
    setPaused();
    return !failed_;
}

void GstAudioPlayer::setPaused()
{
    if (gst_element_set_state(pipeline_, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
        failed_ = true;
}

bool GstAudioPlayer::prepareToPlay() { return start(); }

bool GstAudioPlayer::play()
{
    if (!start())
        return false;
    // Calling play() while already playing keeps the passes still to go; after a pause the count
    // starts afresh.
    if (!playing_)
        passesLeft_ = numberOfLoops();
    playing_ = true;
    gst_element_set_state(pipeline_, GST_STATE_PLAYING);
    return true;
}

void GstAudioPlayer::pause()
{
    playing_ = false;
    if (pipeline_)
        setPaused();
}

void GstAudioPlayer::stop() { pause(); }

double GstAudioPlayer::currentTime() const
{
    gint64 position = 0;
    if (prerolled_ && !seekPending_ && gst_element_query_position(pipeline_, GST_FORMAT_TIME, &position))
        return double(position) / GST_SECOND;
    return position_;
}

void GstAudioPlayer::setCurrentTime(double seconds)
{
    // With a duration of 3 s, 5 becomes 3 and -1 becomes 0; while the duration is unknown only the
    // lower bound applies.
    const double clamped = duration_ > 0 ? std::clamp(seconds, 0.0, duration_) : std::max(0.0, seconds);
    if (start())
        seekTo(clamped);
    else
        position_ = clamped;
}

void GstAudioPlayer::seekTo(double seconds)
{
    position_ = seconds;
    seekPending_ = !prerolled_; // a pipeline still prerolling takes the seek once it is done
    if (seekPending_)
        return;
    // Flushing drops data already queued, so the jump takes effect at once; 1.5 s is sent as
    // 1,500,000,000 ns.
    gst_element_seek_simple(pipeline_, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                            gint64(seconds * GST_SECOND));
}

void GstAudioPlayer::volumeDidChange()
{
    if (pipeline_)
        g_object_set(pipeline_, "volume", double(volume()), nullptr);
}

void GstAudioPlayer::handle(Event event, const std::string& error)
{
    switch (event) {
    case Event::Prerolled:
        // Must be set before seekTo(), which would otherwise mark the seek as pending again and
        // return. Flushing seeks also end in ASYNC_DONE, so this case can run repeatedly;
        // seekPending_ is false by then and no further seek follows.
        prerolled_ = true;
        readDuration();
        if (seekPending_)
            seekTo(position_);
        return;
    case Event::Ended: return reachEnd();
    case Event::Failed: {
        failed_ = true;
        const bool wasPlaying = playing_;
        playing_ = false;
        // A failure while not playing is not reported here; the next play() returns false instead.
        if (wasPlaying)
            notifyDecodeError(error);
        return;
    }
    }
}

void GstAudioPlayer::readDuration()
{
    gint64 length = 0;
    if (gst_element_query_duration(pipeline_, GST_FORMAT_TIME, &length) && length > 0)
        duration_ = double(length) / GST_SECOND;
}

void GstAudioPlayer::reachEnd()
{
    // The event was posted earlier, so a pause may have come in between.
    if (!playing_)
        return;
    // With 2 loops the file plays three times: the count goes 2, 1, 0 and the third end finishes.
    // A negative count is never lowered and repeats until paused.
    if (passesLeft_ != 0) {
        if (passesLeft_ > 0)
            --passesLeft_;
        seekTo(0);
        return;
    }
    // The player is paused and rewound before the delegate hears of the end, so a play() from the
    // delegate is not undone by these steps.
    playing_ = false;
    setPaused();
    seekTo(0);
    notifyFinished(true);
}

} // namespace qthost
