/*
 * Builds a screen of touch controls that show their outcome as label text, and a second screen
 * that lists the QR codes a camera reads. GesturesScreen::viewDidLoad creates Parts first, then
 * each control and the label its handler writes to, so the labels are set before a touch can reach
 * a handler. Parts carries the state between touches: the recorder, the start of the hold, the log
 * of edits and the count of slider reports. ScannerScreen does the same with Reader, which lives
 * as long as the controller while the camera runs only between appearing and disappearing.
 */
#include "GesturesScreen.h"

#include "DemoViews.h"

#include "platform/foundation/StorageFolders.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/Camera.h"
#include "platform/media/CameraDelegate.h"
#include "platform/media/MediaDevices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace flowdemo {

namespace {
// Seconds rounded down to a step (a tenth, a half).
std::string roundedDown(double seconds, double step)
{
    // The small addend absorbs binary rounding: 0.3 / 0.1 comes out just below 3, and floor alone
    // would turn it into 0.2.
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", std::floor(seconds / step + 1e-6) * step);
    return text;
}
std::string tenths(double seconds) { return roundedDown(seconds, 0.1); }
} // namespace

// What the screen's controls do, kept apart from the controller so that delegates can be weak.
struct GesturesScreen::Parts : ui::TextFieldDelegate, ui::TableViewDataSource, ui::TableViewDelegate {
    std::shared_ptr<ui::Label> held, changes, slid, acted;
    std::shared_ptr<media::AudioRecorder> recorder;
    double heldSince = 0;
    std::string changeLog;
    int reports = 0;

    // Records while the button is held into Documents/held.wav: lifted inside, it shows how long it was held (in half seconds);
    // dragged off, the recording is removed.
    void press()
    {
        const auto path = fnd::StorageFolders::documents() / "held.wav";
        fnd::StorageFolders::ensureFolder(path.parent_path());
        // Each press makes a new recorder for the same path. It may be null, so every later use
        // tests it first.
        recorder = media::MediaDevices::current()->makeAudioRecorder(path.string(), media::RecorderSettings::speech());
        if (recorder && recorder->prepareToRecord()) recorder->record();
        // The clock is read after the recorder has started, so the time spent setting it up does
        // not count as holding.
        heldSince = ui::mainclock::now();
        held->setText("holding");
    }
    // The hold ends when the finger lifts: stopping writes the recording (synced to disk), which takes its own time.
    void lift()
    {
        const double heldFor = ui::mainclock::now() - heldSince;
        if (recorder) recorder->stop();
        // A hold lasts at least its time, and a loaded machine lifts it a little late: half seconds, rounded down,
        // read the same either way.
        held->setText("held " + roundedDown(heldFor, 0.5) + " s");
    }
    void dropRecording()
    {
        // Unlike lift(), which keeps the recorder until the next press replaces it, this deletes
        // the file and lets go of the recorder.
        if (recorder) recorder->deleteRecording();
        recorder.reset();
        held->setText("nothing recorded");
    }

    bool textFieldShouldChangeCharacters(ui::TextField&, ui::TextRange, const std::string& text) override
    {
        // Edits are joined in the order they come: "a" then "b" shows "changes: a|b". An empty
        // text after "a" still adds its bar, giving "a|".
        changeLog += (changeLog.empty() ? "" : "|") + text;
        changes->setText("changes: " + changeLog);
        return true;
    }

    int numberOfRows(ui::TableView&, int) override { return 3; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath path) override
    {
        auto cell = std::make_shared<ui::TableViewCell>();
        cell->textLabel().setText("Row " + std::to_string(path.row + 1));
        return cell;
    }
    bool canEditRow(ui::TableView&, ui::IndexPath) override { return true; }
    std::vector<ui::TableViewRowAction> editActionsForRow(ui::TableView& table, ui::IndexPath path) override
    {
        const std::string row = "Row " + std::to_string(path.row + 1);
        // Builds one handler per button. The row name and the verb are captured by value because
        // the handler runs after this method has returned; the table is captured by reference and
        // must still exist then.
        auto act = [this, &table, row](const std::string& what) {
            return [this, &table, row, what] {
                // Only the label changes. The data source keeps answering three rows, so a dropped
                // row is still there after the reload.
                acted->setText(what + " " + row);
                table.reloadData();
            };
        };
        return {{"Mark", ui::Color::rgb(255, 149, 0), act("marked")}, {"Drop", ui::Color::rgb(255, 59, 48), act("dropped")}};
    }
};

void GesturesScreen::viewDidLoad()
{
    setTitle("Gestures");
    ui::View& root = view();
    root.setBackgroundColor(ui::Color::whiteColor());
    parts_ = std::make_shared<Parts>();
    // The handlers below keep this raw pointer, so Parts has to outlive the controls; parts_ holds
    // it for the controller's lifetime.
    Parts* p = parts_.get();
    auto hold = button("Hold to record", {20, 8, 280, 44}, root);
    hold->addTarget([p](ui::Control&) { p->press(); }, ui::TouchDown);
    hold->addTarget([p](ui::Control&) { p->lift(); }, ui::TouchUpInside);
    // Together with the two handlers above, this gives a press one ending: lifted inside keeps the
    // recording, any other end removes it.
    hold->addTarget([p](ui::Control&) { p->dropRecording(); }, ui::TouchUpOutside | ui::TouchCancel);
    p->held = label({20, 54, 280, 24}, "not held", root);

    auto field = ui::make<ui::TextField>(ui::Rect{20, 84, 280, 32});
    field->placeholder = "Type here";
    field->setDelegate(parts_);
    root.addSubview(field);
    p->changes = label({20, 118, 280, 24}, "no changes", root);

    auto slider = ui::make<ui::Slider>(ui::Rect{20, 148, 280, 30});
    slider->setName("slider");
    slider->continuous = false;
    slider->addTarget([p](ui::Control& c) {
        // The count makes the number of reports visible: with continuous off, one drag should add
        // one, however many moves it had.
        ++p->reports;
        p->slid->setText("slider " + tenths(static_cast<ui::Slider&>(c).value()) + ", reports " + std::to_string(p->reports));
    }, ui::ValueChanged);
    root.addSubview(slider);
    p->slid = label({20, 180, 280, 24}, "slider 0.0, reports 0", root);

    auto table = ui::make<ui::TableView>(ui::Rect{0, 210, 320, 132});
    table->setDataSource(parts_);
    table->setDelegate(parts_);
    root.addSubview(table);
    p->acted = label({20, 346, 280, 24}, "no row acted on", root);

    // Each tap pushes a new ScannerScreen, so its list of codes starts empty.
    button("Scanner", {20, 376, 280, 44}, root)->addTarget([this](ui::Control&) {
        navigationController()->pushViewController(std::make_shared<ScannerScreen>(), true);
    }, ui::TouchUpInside);
    addLeaveButton();
}

// Held, the button takes its screen away after 0.3 s; the touch should then be cancelled, not lifted.
void GesturesScreen::addLeaveButton()
{
    auto leave = button("Hold to leave", {20, 424, 280, 44}, view());
    leave->addTarget([this](ui::Control&) {
        // The timer holds the navigation controller weakly and does not hold this screen, so it
        // does nothing if the navigation is gone by then. Lifting early does not stop it: the pop
        // still comes 0.3 s after the touch began.
        std::weak_ptr<ui::NavigationController> nav =
            std::static_pointer_cast<ui::NavigationController>(navigationController()->shared_from_this());
        ui::mainclock::after(0.3, [nav] {
            if (auto n = nav.lock()) n->popViewController(false);
        });
    }, ui::TouchDown);
    // A copy, because the cancel may arrive while this screen is being taken away; the handlers
    // then do not depend on the controller.
    auto left = left_;
    leave->addTarget([left](ui::Control&) { left("left: lifted"); }, ui::TouchUpInside | ui::TouchUpOutside);
    leave->addTarget([left](ui::Control&) { left("left: cancelled"); }, ui::TouchCancel);
}

struct ScannerScreen::Reader : media::CameraDelegate {
    std::shared_ptr<ui::Label> shown;
    std::vector<std::string> read;
    std::shared_ptr<media::Camera> camera;

    void cameraDidReadQrCode(media::Camera&, const std::string& text) override
    {
        // A code in view is reported again and again; only its first reading is kept. Reading A,
        // B, A shows "read: A, B".
        if (std::ranges::find(read, text) != read.end()) return;
        read.push_back(text);
        std::string all;
        for (const auto& t : read) all += (all.empty() ? "" : ", ") + t;
        shown->setText("read: " + all);
    }
    // The error replaces the list on the label only. The codes stay in `read`, so the next new one
    // brings the whole list back.
    void cameraDidFail(media::Camera&, const std::string& error) override { shown->setText("camera failed: " + error); }
};

void ScannerScreen::viewDidLoad()
{
    setTitle("Scanner");
    view().setBackgroundColor(ui::Color::whiteColor());
    reader_ = std::make_shared<Reader>();
    reader_->shown = label({20, 20, 280, 30}, "nothing read", view());
}

void ScannerScreen::viewDidAppear(bool)
{
    reader_->camera = media::MediaDevices::current()->camera();
    // Delegate and QR reading are set before the camera starts, so the first code it sees already
    // has a receiver.
    reader_->camera->setDelegate(reader_);
    reader_->camera->setReadsQrCodes(true);
    if (!reader_->camera->startRunning()) reader_->shown->setText("no camera");
}

void ScannerScreen::viewWillDisappear(bool)
{
    // The camera is null if the screen disappears without ever having appeared.
    if (reader_->camera) reader_->camera->stopRunning();
}

} // namespace flowdemo
