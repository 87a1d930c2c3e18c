/*
 * Makes the cover images and short clips of the dubbing works, one work after another. write()
 * fills in a missing dubber name and hands each work to writeWork(), which draws one card and
 * feeds it to two GStreamer pipelines: a JPEG encode for the covers and a WebM mux with a spoken
 * line. The SVG, card and recording have fixed names in the work folder and are overwritten by the
 * next work, so works must run in turn, and two writers must not share that folder at once.
 */
#include "democontent/DemoDubbing.h"

#include "core/MarkupText.h"
#include "democontent/DemoTools.h"
#include "speechfixture/SpeechFixture.h"

#include <nlohmann/json.hpp>

#include <gst/gst.h>

#include <memory>
#include <stdexcept>

namespace democontent {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kFramesPerSecond = 25;

// A file name inside a pipeline description, quoted.
std::string quoted(const fs::path& path)
{
    std::string out = "\"";
    for (const char ch : path.string()) {
        // A quote inside the path would end the quoted value early, so a"b is passed as "a\"b".
        if (ch == '"' || ch == '\\')
            out += '\\';
        out += ch;
    }
    return out + "\"";
}

// Strings come back without JSON quotes and other values as their JSON text, so an id may be "12"
// or 12 and names the same files. An absent key gives the text "null".
std::string textOf(const json& work, const char* key)
{
    const json value = work.value(key, json());
    return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace

void runPipeline(const std::string& description)
{
    // The static initialiser runs gst_init once, on the first call, before any pipeline is parsed.
    static const bool ready = [] {
        gst_init(nullptr, nullptr);
        return true;
    }();
    (void)ready;
    GError* error = nullptr;
    std::unique_ptr<GstElement, decltype(&gst_object_unref)> pipeline(gst_parse_launch(description.c_str(), &error),
                                                                       gst_object_unref);
    // The parser can set an error and still return a partial pipeline, so the error decides, and
    // the smart pointer releases whatever was returned. The message is copied before its GError is
    // freed.
    if (error) {
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error("GStreamer pipeline refused: " + message);
    }
    gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
    std::unique_ptr<GstBus, decltype(&gst_object_unref)> bus(gst_element_get_bus(pipeline.get()), gst_object_unref);
    // Waits without a time limit, so a description must contain sources that end by themselves.
    GstMessage* message = gst_bus_timed_pop_filtered(bus.get(), GST_CLOCK_TIME_NONE,
                                                     GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    // The failure is kept as text and thrown only at the end, so that the message is released and
    // the pipeline stopped first.
    std::string failure;
    if (message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        GError* played = nullptr;
        gst_message_parse_error(message, &played, nullptr);
        failure = played ? played->message : "unknown error";
        if (played)
            g_error_free(played);
    }
    if (message)
        gst_message_unref(message);
    // GStreamer requires an element to be in the NULL state before its last reference is dropped.
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    if (!failure.empty())
        throw std::runtime_error("GStreamer pipeline failed: " + failure);
}

DemoDubbing::DemoDubbing(fs::path out, fs::path work, std::string voice)
    : folder_(out / "files" / "dubbing"), work_(std::move(work)), voice_(std::move(voice))
{
}

std::string DemoDubbing::colourOf(long long filmId)
{
    static const char* const kColours[] = {"#1e88e5", "#43a047", "#e53935", "#fb8c00",
                                           "#8e24aa", "#00897b", "#fdd835", "#6d4c41"};
    const std::size_t count = sizeof kColours / sizeof kColours[0];
    // The id's absolute value picks the entry: 10 gives 10 % 8 = 2, "#e53935", and -3 gives
    // "#fb8c00". Ids 8 apart share a colour.
    return kColours[static_cast<std::size_t>(filmId < 0 ? -filmId : filmId) % count];
}

json DemoDubbing::write(json dubbing) const
{
    fs::create_directories(folder_ / "videos");
    fs::create_directories(work_);
    for (json& work : dubbing.at("works")) {
        // A "userName" already in the description is kept; without "realName" it becomes an empty
        // string.
        if (!work.contains("userName"))
            work["userName"] = work.value("realName", "");
        writeWork(work);
    }
    return dubbing;
}

void DemoDubbing::drawCard(const json& work, const fs::path& png) const
{
    const fs::path svg = work_ / "card.svg";
    // Both names land inside SVG markup, so they are escaped first.
    const std::string film = MarkupText::escaped(textOf(work, "cname"));
    const std::string actor = MarkupText::escaped(textOf(work, "actorName"));
    writeBytes(svg, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"320\" height=\"240\">"
                    "<rect width=\"320\" height=\"240\" fill=\"" +
                        colourOf(work.value("dubbingInfoId", 0LL)) +
                        "\"/>"
                        "<rect x=\"20\" y=\"160\" width=\"280\" height=\"48\" rx=\"12\" fill=\"#ffffff\" "
                        "fill-opacity=\"0.85\"/>"
                        "<text x=\"160\" y=\"186\" font-family=\"WenQuanYi Micro Hei\" font-size=\"26\" "
                        "text-anchor=\"middle\" fill=\"#212121\">" +
                        film +
                        "</text><text x=\"160\" y=\"203\" font-family=\"Liberation Sans\" font-size=\"13\" "
                        "text-anchor=\"middle\" fill=\"#424242\">" +
                        actor + "</text></svg>");
    runTool({"rsvg-convert", "-w", std::to_string(kWidth), "-h", std::to_string(kHeight), "-o", png.string(),
             svg.string()},
            "rsvg-convert could not draw " + png.string());
}

void DemoDubbing::writeWork(const json& work) const
{
    const std::string id = textOf(work, "id");
    const fs::path card = work_ / "card.png", speech = work_ / "line.wav", meta = work_ / "line.meta";
    // The card must exist before either pipeline runs, since both read it.
    drawCard(work, card);
    runPipeline("filesrc location=" + quoted(card) + " ! pngdec ! videoconvert ! jpegenc ! filesink location=" +
                quoted(folder_ / (id + ".jpg")));
    fs::copy_file(folder_ / (id + ".jpg"), folder_ / (id + "_big.jpg"), fs::copy_options::overwrite_existing);
    const std::string line = "I am " + textOf(work, "actorName") + ".";
    speechfixture::SpeechFixture::save(speechfixture::SpeechFixture::speak(line, voice_), speech.string(),
                                       meta.string());
    // 5 s at 25 frames a second is 125 frames. This count ends the frozen picture, which would
    // otherwise repeat forever and keep runPipeline() waiting.
    const std::string frames = std::to_string(kSeconds * kFramesPerSecond);
    // Two branches meet in the muxer named mux: the card as VP8 video, and the recording, linked
    // by the closing "mux.". The queues give each branch its own thread, so that neither blocks
    // the other while the muxer waits for data.
    runPipeline("filesrc location=" + quoted(card) + " ! pngdec ! imagefreeze num-buffers=" + frames +
                " ! video/x-raw,framerate=" + std::to_string(kFramesPerSecond) +
                "/1 ! videoconvert ! vp8enc deadline=1 ! queue ! webmmux name=mux ! filesink location=" +
                quoted(folder_ / "videos" / (id + ".webm")) + " filesrc location=" + quoted(speech) +
                " ! wavparse ! audioconvert ! audioresample ! audio/x-raw,rate=16000 ! vorbisenc ! queue ! mux.");
}

}  // namespace democontent
